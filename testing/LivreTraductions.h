// The translation book of the build (VARENTO_BIN, defined by the test
// targets that run the program's windows or pages) copied into a test's
// program directory; the translations are read again from it at their next
// use. False when the book cannot be read or written.
#pragma once

#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "testing/RepertoireTemporaire.h"

#include <string>

inline bool CopierLivreTraductions(const RepertoireTemporaire &programme)
{
    std::string livre;
    if (!LireFichier(std::string(VARENTO_BIN) + "/KELT70FR", livre) ||
        !EcrireFichierSur(programme / "KELT70FR", livre))
        return false;
    LibererTraductions();
    return true;
}
