#include "models/ids.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace kivora {
namespace {

void fillRandom(unsigned char *bytes, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        // A signal can interrupt the call and a large request may come back short; neither is
        // a failure, only a reason to ask again for the rest.
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
}

} // namespace

std::string newId(std::string_view prefix)
{
    unsigned char bytes[16];
    fillRandom(bytes, sizeof bytes);
    // Mark the value as a random (version 4, RFC 4122 variant) UUID so the ids stay valid UUIDs
    // for anything that reads them as such.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);

    constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(prefix.size() + 2 * sizeof bytes);
    id.append(prefix);
    for (const unsigned char byte : bytes) {
        id.push_back(kHex[byte >> 4]);
        id.push_back(kHex[byte & 0x0f]);
    }
    return id;
}

} // namespace kivora
