#pragma once

namespace brodilo::skins {

class SkinManager;

// Takes the stored style into effect at start-up: "stylename" and "style" under
// "Software\Kvelmar\Brodilo". The name is set before the switch, so with styles on the named
// skin is applied once, and with styles off it waits in SkinName. A store failure
// (brodilo::Error with the store's text) ends the steps and reaches the caller.
void applyStoredStyle(SkinManager &mgr);

} // namespace brodilo::skins
