#pragma once

namespace kivora {

// What the screens say about saving: a write is under way, everything is stored, or there are
// changes the last save could not store (they are tried again until one works).
enum class SaveState { saved, saving, failed };

} // namespace kivora
