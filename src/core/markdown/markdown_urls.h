#pragma once

#include <string>
#include <string_view>

namespace kivora::markdown {

// A link or image target as the writer hands it to the library. The library percent-encodes
// what a destination cannot hold (a blank becomes %20) but leaves '%' alone; for a local path
// (no scheme) the '%' is encoded first, so that decoding it again gives back the very path.
// A URL with a scheme is left as it is: decoding it could change what it names.
std::string destinationForMarkdown(std::string_view url);
// The inverse, for a destination the reader found.
std::string destinationFromMarkdown(std::string_view destination);

} // namespace kivora::markdown
