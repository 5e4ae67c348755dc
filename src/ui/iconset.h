#pragma once

namespace ostrel {

// Registers the compiled-in icon set; call once before the application object exists.
void registerIconSet();

} // namespace ostrel
