// The room http/kit/, the page kit: what every page is written with (markup and
// script as types, encoders, the data writer, form fields, page-data texts,
// the browser's cipher formats, page kinds, the values an entry page showed,
// tabs, report-card tables). It includes no other room.

#include "http/kit/Balisage.h"

#include "http/kit/EncodeursPage.h"

Html TexteHtml(std::string_view texte) { return Html::Brut(html(texte)); }

Html NombreHtml(int64_t valeur) { return Html::Brut(std::to_string(valeur)); }

Html StyleHtml(std::string_view valeur) { return Html::Brut(css(valeur)); }

Html ElementScript(VueScript code, VueHtml attributs)
{
    // jsString escapes "<" in every literal; the code around them is ours.
    std::string texte = "<script";
    texte += attributs.Texte();
    texte += '>';
    texte += code.Texte();
    texte += "</script>";
    return Html::Brut(std::move(texte));
}

Html AttributScript(VueScript code)
{
    std::string texte;
    texte.reserve(code.Texte().size());
    for (char c : code.Texte()) {
        if (c == '&')
            texte += "&amp;";
        else if (c == '"')
            texte += "&quot;";
        else if (c == '<')
            texte += "&lt;";
        else
            texte += c;
    }
    return Html::Brut(std::move(texte));
}

Script ChaineScript(std::string_view texte, bool guillemets)
{
    const char quote = guillemets ? '"' : '\'';
    std::string code;
    code.reserve(texte.size() + 2);
    code += quote;
    code += jsString(texte);
    code += quote;
    return Script::Brut(std::move(code));
}

Script NombreScript(int64_t valeur) { return Script::Brut(std::to_string(valeur)); }

Script AppelScript(VueScript fonction, std::initializer_list<ArgumentScript> arguments)
{
    Script appel(fonction);
    appel += " (";
    bool premier = true;
    for (const ArgumentScript &argument : arguments) {
        if (!premier)
            appel += ", ";
        premier = false;
        appel += argument.Code();
    }
    appel += ")";
    return appel;
}
