#pragma once

#include <QIcon>

namespace brodilo::report {

// The preview's toolbar pictures, drawn here so they look the same under every skin and theme.
enum class PreviewIcon {
    Print,
    Open,
    Save,
    Export,
    Pdf,
    ZoomIn,
    ZoomOut,
    WholePage,
    PageWidth,
    Zoom100,
    FullScreen,
    Find,
    Outline,
    PageSetup,
    Edit,
    First,
    Prior,
    Next,
    Last,
    Close
};

QIcon previewIcon(PreviewIcon kind);

} // namespace brodilo::report
