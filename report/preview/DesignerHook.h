#pragma once

#include <functional>

class QWidget;

namespace brodilo::report {

struct PreparedPage;
class Template;

// What the preview's edit button asks the designer to open.
struct DesignerRequest
{
    enum class Target {
        PreparedPage, // the current prepared page: its edited form replaces it in the preview
        Template // the template's pages: the report is prepared again afterwards
    };
    Target target = Target::PreparedPage;
    PreparedPage *page = nullptr; // for Target::PreparedPage, edited in place
    Template *reportTemplate = nullptr; // for Target::Template, edited in place
    QWidget *parent = nullptr; // the preview window, as the designer's parent
};

// Opens the designer modally on the request; returns true when the user changed something.
using DesignerHook = std::function<bool(const DesignerRequest &request)>;

// The designer installed by the program (empty while none is): the preview's edit button is
// disabled without one. Set at start-up by the program, never by static initialisers.
inline DesignerHook &installedDesignerHook()
{
    static DesignerHook hook;
    return hook;
}

inline void installDesignerHook(DesignerHook hook)
{
    installedDesignerHook() = std::move(hook);
}

} // namespace brodilo::report
