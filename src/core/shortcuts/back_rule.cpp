#include "core/shortcuts/back_rule.h"

namespace noxa {

BackRule::Action BackRule::action(Form form, Place place, Input input) {
    switch (place) {
    case PushedPage:
        // Every way back leaves a page the user opened.
        return PopPage;
    case CategoryPage:
        // The list the category was chosen from comes back in its place; the
        // settings are left from the list, never from a category, so the
        // settings tab never reopens on a page the user went back from.
        return ToList;
    case OtherTab:
        // The narrow header has no back arrow; the page's own arrows are
        // their places' (a category page's).
        return input == HeaderArrow ? Nothing : ToHomeTab;
    case HomeTab:
        // The mouse's Back never asks to leave the program.
        if (input == Escape || input == RemoteBack)
            return ExitPrompt;
        return Nothing;
    case FirstPage:
        // Escape on a desktop window's first page puts the window away, as a
        // window's Escape does; the remote and the mouse have nothing to go
        // back to. A TV has no window to put away.
        return input == Escape && form != Tv ? Minimise : Nothing;
    }
    return Nothing;
}

BackRule::Input BackRule::inputOf(int qtKey) {
    if (qtKey == Qt::Key_Back)
        return mouseBackUnderWay() ? MouseBack : RemoteBack;
    return Escape;
}

bool BackRule::onTop(QQuickItem *item, QObject *navigator) {
    auto *top = navigator ? navigator->property("currentItem").value<QQuickItem *>() : nullptr;
    if (!top)
        return true;
    return item == top || top->isAncestorOf(item);
}

} // namespace noxa
