#include "search/search_index.h"

namespace kivora {

void SearchIndex::forget(std::string_view) {}
void SearchIndex::clear() {}

} // namespace kivora
