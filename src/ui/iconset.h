#pragma once

// Registers the compiled-in icon set; call once before the application object exists.
void registerIconSet();
