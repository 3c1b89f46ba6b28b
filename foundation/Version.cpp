/*
 * Keeps two global version records and compares or prints versions one number at a time, from the
 * first to the fourth. The depth is the last index compared in VersionInferieure and
 * VersionEgaleNumeros, but a count of numbers in the other functions that take it.
 */
#include "foundation/Version.h"

TypeVersion VersionProgramme;
TypeVersion VersionBase;
Crochet<void(TypeVersion &)> RemplirVersion{"RemplirVersion"};

void RemplirVersionProgramme(TypeVersion &version)
{
    version.Nom = "VARENTO Monoposte";
    version.Numero1 = 7;
    version.Numero2 = 0;
    version.Numero3 = 2;
    version.Numero4 = 12;
}

bool VersionInferieure(const TypeVersion &v, const NumerosVersion &numeros, int profondeur)
{
    if (profondeur < 0)
        return false;
    for (int i = 0; i <= profondeur && i < 4; ++i) {
        // Once unsigned, a negative number ranks above any non-negative one: -1 becomes
        // 4294967295.
        uint32_t a = static_cast<uint32_t>(v.Numero(i));
        uint32_t b = static_cast<uint32_t>(numeros[static_cast<size_t>(i)]);
        if (a != b)
            return a < b;
    }
    return false;
}

bool VersionsEgales(const TypeVersion &a, const TypeVersion &b, int profondeur)
{
    if (profondeur <= 0)
        return false;
    for (int i = 0; i < profondeur && i < 4; ++i)
        if (a.Numero(i) != b.Numero(i))
            return false;
    return true;
}

bool VersionEgaleNumeros(const TypeVersion &v, const NumerosVersion &numeros, int profondeur)
{
    if (profondeur < 0)
        return false;
    for (int i = 0; i <= profondeur && i < 4; ++i)
        if (v.Numero(i) != numeros[static_cast<size_t>(i)])
            return false;
    return true;
}

bool VersionEgaleValeurs(const TypeVersion &v, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int profondeur)
{
    TypeVersion autre{{}, n1, n2, n3, n4};
    return VersionsEgales(v, autre, profondeur);
}

std::string VersionEnTexte(const TypeVersion &v, bool avecNom, int profondeur, const std::string &mot)
{
    std::string texte;
    if (avecNom && !v.Nom.empty())
        texte = v.Nom + " " + mot + " ";
    for (int i = 0; i < profondeur && i < 4; ++i) {
        if (i > 0)
            texte += '.';
        texte += std::to_string(v.Numero(i));
    }
    return texte;
}
