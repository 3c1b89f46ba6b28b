// A test's own TCP connection to a port of this machine, from a loopback
// address of the 127/8 block (each one is another peer address for the
// server): the socket, or -1 when it could not be made. The caller closes it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

inline int ConnecterBoucleLocale(uint16_t port, const char *source = "127.0.0.1")
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in distante{};
    distante.sin_family = AF_INET;
    distante.sin_port = htons(port);
    distante.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::connect(s, reinterpret_cast<sockaddr *>(&distante), sizeof distante) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}
