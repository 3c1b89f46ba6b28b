// "Client.cfg" as found on disk: any bytes are read (a damaged file keeps
// the records before the damage), and what the program writes back reads
// again into the same servers.
#include "app/EcnClient.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    TServeursDirects lus;
    std::string port = "55000";
    bool portLu = false;
    lus.Decoder(std::string_view(reinterpret_cast<const char *>(donnees), taille), port, portLu);
    // Written back whatever was read, as the program does at its end.
    const std::string ecrit = lus.Encoder(port);
    TServeursDirects relus;
    std::string portRelu;
    bool portReluLu = false;
    if (!relus.Decoder(ecrit, portRelu, portReluLu))
        std::abort(); // the program's own file does not read back
    if (!portReluLu || portRelu != port.substr(0, 255) || relus.Nombre() != lus.Nombre())
        std::abort();
    if (relus.Encoder(portRelu) != ecrit)
        std::abort(); // a second round trip changes the file
    return 0;
}
