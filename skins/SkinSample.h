#pragma once

class QWidget;

namespace brodilo::skins {

// A panel with one of every kind of control the skins style: menu and tool bars, edits, memo,
// spin and date boxes, combo boxes, buttons, check and radio boxes, a group box, a panel, tabs
// with a table, a list and a tree, a progress bar, a slider and a status bar. The skin chooser
// previews a skin on it; `full` adds a calendar and scroll bars for the skin gallery.
QWidget *createSkinSample(QWidget *parent, bool full = false);

} // namespace brodilo::skins
