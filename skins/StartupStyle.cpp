#include "skins/StartupStyle.h"

#include "settings/SettingsStore.h"
#include "skins/SkinManager.h"

using namespace Qt::StringLiterals;

namespace brodilo::skins {

void applyStoredStyle(SkinManager &mgr)
{
    settings::SettingsStore store;
    store.OpenKey(u"Software\\Kvelmar\\Brodilo"_s, true);
    if (store.ValueExists(u"stylename"_s)) {
        mgr.setSkinName(store.ReadString(u"stylename"_s));
    } else {
        mgr.setSkinName(QString());
        mgr.ReloadSkin();
    }
    if (store.ValueExists(u"style"_s))
        mgr.setActive(store.ReadBool(u"style"_s));
    else
        mgr.setActive(false);
    store.CloseKey();
}

} // namespace brodilo::skins
