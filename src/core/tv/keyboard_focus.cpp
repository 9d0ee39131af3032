#include "core/tv/keyboard_focus.h"

#include "core/tv/active_input.h"
#include "core/tv/tv_focus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QQmlContext>

#include <algorithm>
#include <utility>

namespace noxa {

namespace {

QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool isItemView(const QQuickItem *item) { return item->inherits("QQuickItemView"); }

// The outermost list or grid around `item`: reading order holds across its
// nested rows (a column of rows of cards), where Qt's chain follows the
// order in which each row made its cells.
QQuickItem *outermostView(QQuickItem *item) {
    QQuickItem *view = nullptr;
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (isItemView(p))
            view = p;
    return view;
}

// A list's cell by its delegate's `index` (-1 for what is not a cell: a
// header, a section).
int cellIndex(const QQuickItem *cell) {
    QVariant index = cell->property("index");
    if (!index.isValid())
        if (QQmlContext *context = qmlContext(cell))
            index = context->contextProperty(QStringLiteral("index"));
    return index.isValid() ? index.toInt() : -1;
}

// A cell the list has put aside for reuse: it keeps its place, name and
// visibility (only it is not drawn), yet holds no item of the list.
bool pooled(QQuickItem *view, QQuickItem *cell) {
    const int index = cellIndex(cell);
    if (index < 0)
        return false;
    QQuickItem *live = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, live), Q_ARG(int, index));
    return live != cell;
}

void collectControls(QQuickItem *item, std::vector<QQuickItem *> &out, bool isRoot) {
    if (!item->isVisible() || !item->isEnabled())
        return;
    item->ensurePolished();
    if (!isRoot && KeyboardFocus::isControl(item))
        out.push_back(item);
    QQuickItem *cells = isItemView(item) ? item->property("contentItem").value<QQuickItem *>() : nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child != cells) {
            collectControls(child, out, false);
            continue;
        }
        for (QQuickItem *cell : cells->childItems())
            if (!pooled(item, cell))
                collectControls(cell, out, false);
    }
}

std::vector<QQuickItem *> controlsIn(QQuickItem *root) {
    std::vector<QQuickItem *> out;
    if (root)
        collectControls(root, out, true);
    return out;
}

QQuickItem *nearestView(QQuickItem *item) {
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (isItemView(p))
            return p;
    return nullptr;
}

// The first (or last) control of the cell after (or before) the one that
// holds `from` in `list`, made and brought in when the list has not made it.
QQuickItem *cellBeside(QQuickItem *list, QQuickItem *from, bool forward) {
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    QQuickItem *cell = from;
    while (cell && cell->parentItem() != content)
        cell = cell->parentItem();
    if (!cell)
        return nullptr;
    // The cell's own index, which a list that is still settling its scroll
    // may not find at the cell's place yet.
    const int index = cellIndex(cell);
    const int next = index + (forward ? 1 : -1);
    if (index < 0 || next < 0 || next >= list->property("count").toInt())
        return nullptr;
    cell = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, next));
    if (cell && cell->isVisible())
        return nullptr; // made: reading order has it
    // Contain: the least move that shows the cell; a scroll still on its way
    // would carry the list off again.
    TvFocusScrollHelper::stopScrolling(list);
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, next), Q_ARG(int, 4));
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, next));
    if (!cell)
        return nullptr;
    std::vector<QQuickItem *> controls = controlsIn(cell);
    if (KeyboardFocus::isControl(cell))
        controls.insert(controls.begin(), cell);
    const auto order = TvFocus::inReadingOrder(controls);
    return order.empty() ? nullptr : (forward ? order.front() : order.back());
}

// The control before `item` in Qt's chain, found going forward: Qt's own
// backward walk passes over some controls (a choice box). One that `skip`
// holds does not count.
QQuickItem *previousInChain(QQuickItem *item, const QQuickItem *skip) {
    QQuickItem *previous = nullptr;
    QQuickItem *first = nullptr;
    QQuickItem *step = item;
    for (int i = 0; i < 5000; ++i) {
        step = step->nextItemInFocusChain(true);
        if (!step || step == item || step == first)
            break;
        if (!first)
            first = step;
        if (!skip || !skip->isAncestorOf(step))
            previous = step;
    }
    return previous;
}

// The first (or last) control of a list: the list is moved to its start (or
// end) first, which makes its first (or last) cells, and so is a list within
// it that the end lies in (a column of rows).
QQuickItem *endOf(QQuickItem *view, bool first) {
    QQuickItem *end = nullptr;
    for (int depth = 0; view && depth < 4; ++depth) {
        TvFocusScrollHelper::stopScrolling(view);
        QMetaObject::invokeMethod(view, first ? "positionViewAtBeginning" : "positionViewAtEnd");
        const auto order = TvFocus::inReadingOrder(controlsIn(view));
        if (order.empty())
            break;
        end = first ? order.front() : order.back();
        QQuickItem *inner = nullptr;
        for (QQuickItem *p = end->parentItem(); p && p != view; p = p->parentItem())
            if (isItemView(p))
                inner = p;
        view = inner;
    }
    return end;
}

bool related(const QQuickItem *a, const QQuickItem *b) { return a == b || a->isAncestorOf(b) || b->isAncestorOf(a); }

// A row of controls: a list or grid, or a positioner that lays out more
// than the one control (a Row of tabs, a Flow of accounts, a Column of
// letters).
bool isRowLayout(const QQuickItem *item) {
    return item->inherits("QQuickRow") || item->inherits("QQuickColumn") || item->inherits("QQuickFlow")
           || item->inherits("QQuickGrid") || item->inherits("QQuickRowLayout") || item->inherits("QQuickGridLayout");
}

QQuickItem *rowOf(QQuickItem *control) {
    for (QQuickItem *p = control->parentItem(); p; p = p->parentItem()) {
        if (isItemView(p))
            return p;
        // A page that scrolls is not a row: arrows stay within what it holds.
        if (p->inherits("QQuickFlickable"))
            return nullptr;
        if (isRowLayout(p)) {
            const auto controls = controlsIn(p);
            if (std::any_of(controls.begin(), controls.end(),
                            [control](QQuickItem *c) { return !related(c, control); }))
                return p;
        }
    }
    return nullptr;
}

// Whether scrolling can bring the control into view: nothing that clips
// without scrolling cuts it away.
bool canBeShown(QQuickItem *item) {
    const QRectF rect = sceneRect(item);
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->inherits("QQuickFlickable"))
            return true;
        if (p->clip() && !rect.intersects(sceneRect(p)))
            return false;
    }
    return true;
}

// The list's own arrow keys move its current cell, which the focus does not
// follow: at the end of a row those keys are kept from it.
bool listTakesArrow(QQuickItem *from, KeyboardFocus::Direction direction) {
    for (QQuickItem *p = from->parentItem(); p; p = p->parentItem()) {
        if (!isItemView(p))
            continue;
        if (!p->property("keyNavigationEnabled").toBool())
            return false;
        if (p->inherits("QQuickGridView"))
            return true;
        const bool horizontal = p->property("orientation").toInt() == Qt::Horizontal;
        return horizontal == (direction == KeyboardFocus::Left || direction == KeyboardFocus::Right);
    }
    return false;
}

// The pop-up (the item the window's overlay holds) that `item` lies in, or none.
QQuickItem *popupItemOf(QQuickItem *item) {
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p->parentItem() && p->parentItem()->inherits("QQuickOverlay"))
            return p;
    return nullptr;
}

// A pop-up that takes the keys holds them from its opening to its close:
// every dialog, sheet, menu and the drawer. Not a choice box's list nor Qt's
// own menus and dialogs (the file and folder pickers), which place the keys
// themselves, and not one that says `keysStartInside: false` (the shortcut
// capture, whose box takes every key).
bool startsInside(const QQuickItem *popupItem) {
    const QObject *popup = popupItem ? popupItem->parent() : nullptr;
    if (!popup || !popup->inherits("QQuickPopup") || popup->inherits("QQuickMenu") || popup->inherits("QQuickDialog"))
        return false;
    if (popup->parent() && popup->parent()->inherits("QQuickComboBox"))
        return false;
    const QVariant says = popup->property("keysStartInside");
    return !says.isValid() || says.toBool();
}

// The shown part of `root` marked as where its keys start: the nearest
// mark, and within it the nearest mark again (a settings page inside the
// frame's body), so the innermost.
QQuickItem *markedStart(QQuickItem *root) {
    QQuickItem *found = nullptr;
    QList<QQuickItem *> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (!item->isVisible())
            continue;
        if (item != root && item != found && item->property("keysStartHere").toBool()) {
            found = item;
            queue = {item};
            continue;
        }
        queue.append(item->childItems());
    }
    return found;
}

// The control among `controls` (in reading order) the page opens on for
// the remote, or none.
QQuickItem *autofocusAmong(const std::vector<QQuickItem *> &controls) {
    for (QQuickItem *control : controls)
        if (control->property("tvAutofocus").toBool())
            return control;
    return nullptr;
}

// Where the keys start in `scope` among the controls made so far: lists
// are left where they are.
QQuickItem *madeStartIn(QQuickItem *scope) {
    QQuickItem *region = markedStart(scope);
    const auto order = TvFocus::inReadingOrder(controlsIn(region ? region : scope));
    if (QQuickItem *autofocus = autofocusAmong(order))
        return autofocus;
    return order.empty() ? nullptr : order.front();
}

// Enter presses the focused control: Qt's own buttons, boxes and switches
// take only Space, so Enter on "Open" of a picker did nothing. One that
// answers Enter itself (a menu entry) keeps it.
bool takesEnterAsSpace(QQuickItem *item) {
    if (!item || !item->isEnabled())
        return false;
    if (item->inherits("QQuickComboBox")) {
        const auto *popup = item->property("popup").value<QObject *>();
        return !item->property("editable").toBool() && !(popup && popup->property("visible").toBool());
    }
    return item->inherits("QQuickAbstractButton");
}

bool isArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

// A text field, whose arrows move its caret.
bool isTextField(const QQuickItem *item) {
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

// The topmost shown control under `scenePos` within `item` (what a press
// there lands on), or none. What holds no control (the window's overlay of
// pop-ups, which covers it all) is seen through.
QQuickItem *controlAt(QQuickItem *item, const QPointF &scenePos) {
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0)
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePos));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QQuickItem *hit = controlAt(*it, scenePos))
            return hit;
    return inside ? KeyboardFocus::controlOf(item) : nullptr;
}

// A closed choice box, whose own arrows would change its value.
bool closedChoiceBox(const QQuickItem *item) {
    if (!item || !item->inherits("QQuickComboBox") || item->property("editable").toBool())
        return false;
    const auto *popup = item->property("popup").value<QObject *>();
    return !(popup && popup->property("visible").toBool());
}

} // namespace

KeyboardFocus::KeyboardFocus(QObject *parent) : QObject(parent) {
    connect(&ActiveInput::instance(), &ActiveInput::keysInUseChanged, this, &KeyboardFocus::keyboardInUseChanged);
}

KeyboardFocus &KeyboardFocus::instance() {
    static auto *focus = new KeyboardFocus(nullptr);
    return *focus;
}

KeyboardFocus *KeyboardFocus::create(QQmlEngine *, QJSEngine *) {
    auto *focus = &instance();
    QJSEngine::setObjectOwnership(focus, QJSEngine::CppOwnership);
    return focus;
}

bool KeyboardFocus::isControl(const QQuickItem *item) {
    return item && item->activeFocusOnTab() && item->isVisible() && item->isEnabled() && item->width() > 0
           && item->height() > 0;
}

QQuickItem *KeyboardFocus::controlOf(QQuickItem *item) {
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p->activeFocusOnTab())
            return p;
    return nullptr;
}

namespace {

// A pop-up drawn over its page without a window of its own (a player's panel
// or card) says `keyboardFence: true`: the keys stay within it while it shows.
QQuickItem *fenceAround(QQuickItem *item) {
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p->isVisible() && p->property("keyboardFence").toBool())
            return p;
    return nullptr;
}

// The first (or last) control in `root` in reading order, a list brought to
// that end first.
QQuickItem *endIn(QQuickItem *root, bool first) {
    if (!root)
        return nullptr;
    if (isItemView(root))
        return endOf(root, first);
    const auto order = TvFocus::inReadingOrder(controlsIn(root));
    if (order.empty())
        return nullptr;
    QQuickItem *end = first ? order.front() : order.back();
    QQuickItem *view = nullptr;
    for (QQuickItem *p = end->parentItem(); p && p != root; p = p->parentItem())
        if (isItemView(p))
            view = p;
    QQuickItem *inView = view ? endOf(view, first) : nullptr;
    return inView ? inView : end;
}

} // namespace

QQuickItem *KeyboardFocus::tabGroupOf(QQuickItem *item) {
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p->property("oneTabStop").toBool())
            return p;
    return nullptr;
}

QQuickItem *KeyboardFocus::nextByTab(QQuickItem *focused, bool forward) {
    QQuickItem *from = controlOf(focused);
    QQuickItem *group = from ? tabGroupOf(from) : nullptr;
    QQuickItem *next = nextStop(focused, forward);
    // Out of a group: past all its controls at once (a strip of 26 letters
    // takes one Tab, not 26).
    for (int i = 0; i < 1000 && next && group && group->isAncestorOf(next); ++i)
        next = nextStop(next, forward);
    // Into one, either way: on its chosen control, else its first, the same
    // stop Tab and Shift+Tab both make.
    QQuickItem *entered = next ? tabGroupOf(next) : nullptr;
    if (!entered || entered == group)
        return next;
    const auto order = TvFocus::inReadingOrder(controlsIn(entered));
    const auto chosen = std::find_if(order.begin(), order.end(),
                                     [](QQuickItem *c) { return c->property("isSelected").toBool(); });
    return chosen != order.end() ? *chosen : order.empty() ? next : order.front();
}

QQuickItem *KeyboardFocus::nextStop(QQuickItem *focused, bool forward) {
    QQuickItem *fence = fenceAround(focused);
    if (!fence)
        return nextInChain(focused, forward);
    // Past the fence's last control Tab comes round to its first, and
    // Shift+Tab the other way; so does a key on the fence itself.
    QQuickItem *from = controlOf(focused);
    QQuickItem *next = from && fence->isAncestorOf(from) ? nextInChain(focused, forward) : nullptr;
    if (next && fence->isAncestorOf(next))
        return next;
    return endIn(fence, forward);
}

QQuickItem *KeyboardFocus::nextInChain(QQuickItem *focused, bool forward) {
    if (!focused)
        return nullptr;
    QQuickItem *from = controlOf(focused);
    QQuickItem *next = nullptr;
    if (QQuickItem *view = from ? outermostView(from) : nullptr) {
        const auto order = TvFocus::inReadingOrder(controlsIn(view));
        const auto at = std::find(order.begin(), order.end(), from);
        QQuickItem *beside = nullptr;
        if (at != order.end()) {
            if (forward && at + 1 != order.end())
                beside = *(at + 1);
            if (!forward && at != order.begin())
                beside = *(at - 1);
        }
        // The list holding the control has a cell beyond its made ones
        // (a row scrolled back, a pager): that cell comes first.
        QQuickItem *list = nearestView(from);
        if (!beside || !list->isAncestorOf(beside))
            if (QQuickItem *cell = cellBeside(list, from, forward))
                return cell;
        if (beside)
            return beside;
        // Out of the list: the chain's first control past it.
        if (forward) {
            QQuickItem *step = from;
            for (int i = 0; i < 5000 && !next; ++i) {
                step = step->nextItemInFocusChain(true);
                if (!step || step == from)
                    break;
                if (!view->isAncestorOf(step))
                    next = step;
            }
        } else {
            next = previousInChain(from, view);
        }
        // Nothing else takes the keys (the list alone in a dialog): round it.
        if (!next)
            return order.empty() ? nullptr : (forward ? order.front() : order.back());
    } else {
        QQuickItem *start = from ? from : (focused->window() ? focused->window()->contentItem() : focused);
        next = forward ? start->nextItemInFocusChain(true) : previousInChain(start, nullptr);
    }
    // Into a list: at its first cell going forward, at its last going back.
    if (QQuickItem *view = next ? outermostView(next) : nullptr)
        if (QQuickItem *end = endOf(view, forward))
            return end;
    return next;
}

QQuickItem *KeyboardFocus::firstIn(QQuickItem *root) { return endIn(root, true); }

bool KeyboardFocus::spacePresses(QQuickItem *control) {
    for (QQuickItem *p = control; p; p = p->parentItem())
        if (p->property("spaceIsShortcut").toBool())
            return false;
    return true;
}

QQuickItem *KeyboardFocus::startIn(QQuickItem *root) {
    if (!root)
        return nullptr;
    // A part marked as the start with no control yet (a body still
    // loading) gives none: its controls are to come, and the frame's
    // (the title bar's) are not where a page starts.
    QQuickItem *region = markedStart(root);
    if (!region)
        region = root;
    if (QQuickItem *autofocus = autofocusAmong(TvFocus::inReadingOrder(controlsIn(region))))
        return autofocus;
    return firstIn(region);
}

bool KeyboardFocus::keyboardInUse() const { return ActiveInput::instance().keysInUse(); }

void KeyboardFocus::setPage(QQuickItem *page) {
    if (page == m_page)
        return;
    // A click on the page going under (a card, Play) opened the new one:
    // that control is where its keys come back, as if the keys had opened it.
    if (QQuickItem *pressed = m_pressed; pressed && m_page && !keyboardInUse() && isControl(pressed)
                                          && m_page->isAncestorOf(pressed) && !popupItemOf(pressed))
        rememberOnPage(pressed);
    m_pressed = nullptr;
    m_page = page;
    m_pageTakesKeys = false;
    m_silentPage = nullptr;
}

void KeyboardFocus::pageOpened(QQuickItem *page) {
    if (!page || TvFocus::instance().isEnabled())
        return;
    m_page = page;
    m_pageTakesKeys = true;
    if (keyboardInUse()) {
        startWhenMade(page);
        return;
    }
    // Left on the page below (the drawer that opened this one handed it
    // back there as it closed), the keys would act on a page nobody sees:
    // its Escape would run that page's back rule.
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (!m_window || page->window() != m_window)
        return;
    // No ring shows on it: its first arrow or Tab only shows one.
    m_silentPage = page;
    if (popupItemOf(focused) || (focused && (focused == page || page->isAncestorOf(focused))))
        return;
    page->forceActiveFocus(Qt::OtherFocusReason);
    clearToScope();
}

void KeyboardFocus::pageRevealed(QQuickItem *page) {
    std::erase_if(m_pageFocus, [](const PageFocus &f) { return !f.page; });
    if (!page || TvFocus::instance().isEnabled())
        return;
    m_page = page;
    m_pageTakesKeys = true;
    stopStart();
    if (!m_window || page->window() != m_window)
        return;
    // A pop-up that holds the keys (opened over the pop) keeps them.
    if (popupItemOf(m_window->activeFocusItem()))
        return;
    const auto at = std::find_if(m_pageFocus.begin(), m_pageFocus.end(),
                                 [page](const PageFocus &f) { return f.page == page; });
    QQuickItem *control = nullptr;
    if (at != m_pageFocus.end()) {
        const auto onPage = [page](QQuickItem *c) { return c && isControl(c) && page->isAncestorOf(c); };
        if (onPage(at->control)) {
            control = at->control;
        } else if (!at->key.isEmpty()) {
            // Made anew while the page was hidden (a row read again): the
            // control of the same key in its place.
            for (QQuickItem *c : controlsIn(page))
                if (TvFocus::restoreKey(c) == at->key) {
                    control = c;
                    break;
                }
        }
    }
    if (control) {
        // Not moved by the keys (Escape, Back, a click on the back arrow):
        // the page stays scrolled where the user left it.
        control->forceActiveFocus(Qt::OtherFocusReason);
        // Shown again by the pointer (the mouse's Back, the header's back
        // arrow): no ring, so the first arrow or Tab only shows it there.
        if (!keyboardInUse())
            m_silentPage = page;
        return;
    }
    if (keyboardInUse())
        startWhenMade(page);
    else
        m_silentPage = page;
}

void KeyboardFocus::rememberOnPage(QQuickItem *control) {
    QQuickItem *page = m_page;
    if (!control || !page || !page->isAncestorOf(control) || popupItemOf(control))
        return;
    auto at = std::find_if(m_pageFocus.begin(), m_pageFocus.end(), [page](const PageFocus &f) { return f.page == page; });
    if (at == m_pageFocus.end()) {
        std::erase_if(m_pageFocus, [](const PageFocus &f) { return !f.page; });
        m_pageFocus.push_back({page, nullptr, {}});
        at = m_pageFocus.end() - 1;
    }
    at->control = control;
    at->key = TvFocus::restoreKey(control);
}

void KeyboardFocus::clearToScope() {
    // As a hidden focus is let go (focusHidden): each scope on the way out
    // hands the focus to what it holds, so up until no control holds it.
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    for (int i = 0; i < 16 && focused && focused != m_window->contentItem() && controlOf(focused); ++i) {
        focused->setFocus(false);
        QQuickItem *now = m_window->activeFocusItem();
        if (now == focused)
            break;
        focused = now;
    }
}

void KeyboardFocus::partShown(QQuickItem *part, bool overItsControls) {
    if (!part || TvFocus::instance().isEnabled())
        return;
    // Chosen by the pointer: no ring, and the first arrow or Tab shows one
    // (on what the part gave the keys to, else on its start).
    if (!keyboardInUse()) {
        m_silentPage = part;
        return;
    }
    startWhenMade(part, overItsControls);
}

void KeyboardFocus::forgetFocusIn(QQuickItem *content) {
    if (!content || content->hasActiveFocus())
        return;
    // The chain of what each focus scope within remembers, let go from the
    // innermost out: a control that is a scope of its own keeps none either.
    std::vector<QQuickItem *> chain;
    for (QQuickItem *it = content; it && it->isFocusScope() && it->scopedFocusItem(); it = it->scopedFocusItem())
        chain.push_back(it->scopedFocusItem());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->setFocus(false);
}

QQuickItem *KeyboardFocus::startScopeOf(QQuickItem *focused) const {
    if (QQuickItem *popup = popupItemOf(focused))
        return startsInside(popup) ? popup : nullptr;
    if (!m_page)
        return nullptr;
    if (!focused || focused == m_page || m_page->isAncestorOf(focused) || focused->isAncestorOf(m_page))
        return m_page;
    return nullptr;
}

void KeyboardFocus::startWhenMade(QQuickItem *scope, bool fromItsControls, bool silently) {
    m_startScope = scope;
    m_standIn = nullptr;
    m_startFrames = 0;
    m_startFromItsControls = fromItsControls;
    m_startSilently = silently;
    if (m_startQueued) {
        // A try already waits for the next frame: one must come.
        if (m_window)
            m_window->update();
        return;
    }
    m_startQueued = true;
    QMetaObject::invokeMethod(this, &KeyboardFocus::tryStart, Qt::QueuedConnection);
}

void KeyboardFocus::stopStart() {
    m_startScope = nullptr;
    m_standIn = nullptr;
    m_startSilently = false;
}

void KeyboardFocus::focusInPopup(QQuickItem *popup, QQuickItem *focused) {
    std::erase_if(m_popups, [](const PopupKeys &p) { return !p.popup; });
    auto entry = std::find_if(m_popups.begin(), m_popups.end(), [popup](const PopupKeys &p) { return p.popup == popup; });
    if (entry == m_popups.end())
        entry = m_popups.insert(m_popups.end(), PopupKeys{popup, nullptr, false, {}});
    QQuickItem *control = controlOf(focused);
    if (control && !popup->isAncestorOf(control))
        control = nullptr;
    if (entry->open) {
        // Back in it with no control (a pop-up it opened has closed over it):
        // the keys go to its start again.
        if (!control && keyboardInUse())
            startWhenMade(popup);
    } else {
        // Opened: the keys start inside, every time. A control its focus
        // scope kept from the last opening is no start; one its content
        // chose as it was made (a field) stays.
        entry->open = true;
        const bool kept = control && control == entry->last;
        entry->hidden = connect(popup, &QQuickItem::visibleChanged, this, [this, shown = QPointer<QQuickItem>(popup)] {
            if (!shown || shown->isVisible())
                return;
            for (PopupKeys &p : m_popups)
                if (p.popup == shown) {
                    p.open = false;
                    QObject::disconnect(p.hidden);
                }
        });
        startWhenMade(popup, kept, !keyboardInUse());
    }
    if (control)
        entry->last = control;
}

void KeyboardFocus::tryStart() {
    m_startQueued = false;
    QQuickItem *scope = m_startScope;
    const bool silently = m_startSilently && !keyboardInUse();
    if (!m_window || !scope || !(keyboardInUse() || silently) || TvFocus::instance().isEnabled() || !scope->isVisible()) {
        stopStart();
        return;
    }
    QQuickItem *focused = m_window->activeFocusItem();
    QQuickItem *control = controlOf(focused);
    QQuickItem *popup = popupItemOf(focused);
    const bool fromItsControls = std::exchange(m_startFromItsControls, false);
    // Taken by a pop-up opened meanwhile, moved on from the stand-in, or
    // already on one of its controls (unless asked to start again from there).
    // A control that hid (the narrow form's header has no room for it)
    // holds nothing the user can see.
    if ((popup && popup != scope) || (m_standIn && control != m_standIn)
        || (!m_standIn && !fromItsControls && control && control->isVisible() && scope->isAncestorOf(control))) {
        stopStart();
        return;
    }
    // While a stand-in holds the keys, they follow the page's start as it
    // comes in (the home's hero made after its cards, a banner above a
    // row), found without bringing lists to their start: the user may be
    // scrolling them.
    QQuickItem *start = m_standIn ? madeStartIn(scope) : startIn(scope);
    if (start && start != control) {
        if (silently) {
            // No ring, and the page stays where the pointer's user left it.
            m_silentStart = start;
            start->forceActiveFocus(Qt::OtherFocusReason);
        } else {
            const ActiveInput::KeysMove byKeys;
            start->forceActiveFocus(Qt::TabFocusReason);
        }
    }
    // The control the page opens on for the remote is where it ends.
    if (start && start->property("tvAutofocus").toBool()) {
        stopStart();
        return;
    }
    // Otherwise the frames that follow are asked (with no control at all
    // yet, a list still loading, the keys wait), for a bounded while: a
    // page that never makes its start must not keep asking.
    if (start)
        m_standIn = start;
    if (++m_startFrames > kStartFrames) {
        stopStart();
        return;
    }
    m_startQueued = true;
    m_startWait = connect(m_window, &QQuickWindow::frameSwapped, this, &KeyboardFocus::tryStart,
                          Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Only the first wait asks for a frame; what is made later brings its own.
    if (m_startFrames == 1)
        m_window->update();
}

QQuickItem *KeyboardFocus::inDirection(QQuickItem *from, Direction direction) {
    QQuickItem *row = from ? rowOf(from) : nullptr;
    if (!row)
        return nullptr;
    std::vector<QQuickItem *> targets = controlsIn(row);
    std::erase_if(targets, [from](QQuickItem *t) { return t == from || t->isAncestorOf(from) || !canBeShown(t); });
    std::vector<QRectF> rects;
    rects.reserve(targets.size());
    for (QQuickItem *t : targets)
        rects.push_back(sceneRect(t));
    const QRectF origin = sceneRect(from);
    const int i = TvFocus::pickInDirection(origin, rects, TvFocus::Direction(direction));
    if (i >= 0)
        return targets[size_t(i)];
    // A button that a row holds: Left or Right with nothing beside it goes
    // out to the row when the row's centre lies that way.
    if (direction == Left || direction == Right) {
        if (QQuickItem *holder = from->parentItem() ? controlOf(from->parentItem()) : nullptr) {
            const double along = sceneRect(holder).center().x() - origin.center().x();
            if (isControl(holder) && (direction == Left ? along < -0.5 : along > 0.5))
                return holder;
        }
    }
    return nullptr;
}

bool KeyboardFocus::handleKey(QQuickItem *from, int key, int modifiers) {
    if (TvFocus::instance().isEnabled() || !from || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Tab on a control of ours goes where it should at once: Qt's chain
    // would first stop at a recycled cell out of order.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool forward = key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
        QQuickItem *next = nextByTab(from, forward);
        if (!next)
            return false;
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    if (modifiers & Qt::ShiftModifier)
        return false;
    Direction direction;
    switch (key) {
    case Qt::Key_Left: direction = Left; break;
    case Qt::Key_Right: direction = Right; break;
    case Qt::Key_Up: direction = Up; break;
    case Qt::Key_Down: direction = Down; break;
    default: return false;
    }
    QQuickItem *control = controlOf(from);
    if (!control)
        control = from;
    if (QQuickItem *next = inDirection(control, direction)) {
        next->forceActiveFocus(Qt::OtherFocusReason);
        return true;
    }
    // Nothing that way in a pop-up: the arrow is used up there, not passed
    // on to the page behind (where it would seek or change the volume).
    return listTakesArrow(control, direction) || fenceAround(control) != nullptr;
}

void KeyboardFocus::watch(QQuickItem *root) {
    QObject::disconnect(m_rootWindow);
    if (!root) {
        attach(nullptr);
        return;
    }
    m_rootWindow = connect(root, &QQuickItem::windowChanged, this, &KeyboardFocus::attach);
    attach(root->window());
}

void KeyboardFocus::attach(QQuickWindow *window) {
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    QObject::disconnect(m_focus);
    QObject::disconnect(m_focusShown);
    m_window = window;
    m_tab.reset();
    // A scroll or a start asked of the last window's next frame never comes.
    m_scrollQueued = false;
    QObject::disconnect(m_startWait);
    m_startQueued = false;
    stopStart();
    if (!window)
        return;
    window->installEventFilter(this);
    m_focus = connect(window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocus::focusMoved);
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window || TvFocus::instance().isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        m_pressed = press->button() == Qt::LeftButton
                        ? controlAt(m_window->contentItem(), press->scenePosition())
                        : nullptr;
        stopStart();
        return false;
    }
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Wheel:
        // The pointer has acted (the wheel too: the lists stay where the
        // user put them): a start still waiting does not come after.
        stopStart();
        return false;
    case QEvent::KeyPress:
        break;
    case QEvent::KeyRelease:
        return releaseEnter(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    // The user has acted: a start still waiting for its control does not come after.
    stopStart();
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QQuickItem *holder = m_window->activeFocusItem();
    // The first arrow or Tab in a pop-up the pointer opened shows the ring
    // on the start that holds the keys (now in use), without moving on; a
    // field's arrows move its caret.
    if (QQuickItem *silent = std::exchange(m_silentStart, nullptr);
        silent && plain && controlOf(holder) == silent
        && ((isArrow(key->key()) && !isTextField(holder))
            || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
        return true;
    // The first arrow or Tab on a page that appeared under the pointer
    // shows the ring on the control that holds the keys there (one a list
    // gave its focus to as it was made, the opener after a Back), or on the
    // page's start, and moves nothing else. A field's arrows move its caret.
    if (QQuickItem *page = std::exchange(m_silentPage, nullptr);
        page && m_page && (page == m_page || m_page->isAncestorOf(page)) && plain && !popupItemOf(holder)
        && page->isVisible()
        && (isArrow(key->key()) || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !isTextField(holder)) {
        QQuickItem *control = controlOf(holder);
        if (control && isControl(control) && page->isAncestorOf(control))
            return true;
        if (QQuickItem *start = startIn(page)) {
            const ActiveInput::KeysMove byKeys;
            start->forceActiveFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
        return pressEnter(key);
    // A closed choice box keeps its value on the arrows, which move on from
    // it as from any control (its own arrows would step the value: Down past
    // the language box switched the window's language); Enter or Space opens it.
    if (plain && !(key->modifiers() & Qt::ShiftModifier) && isArrow(key->key()) && closedChoiceBox(holder)) {
        handleKey(holder, key->key());
        return true;
    }
    if (plain && !controlOf(holder)) {
        // No control holds the keys: Tab, or an arrow on a page the keyboard
        // starts on (not the player, whose arrows seek), shows the page's (or
        // menu's) start and moves nothing else; an arrow in a menu goes to its
        // first entry.
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const bool arrow = isArrow(key->key()) && !(key->modifiers() & Qt::ShiftModifier);
        QQuickItem *popup = popupItemOf(holder);
        QQuickItem *scope = tab ? startScopeOf(holder)
                          : arrow && startsInside(popup)        ? popup
                          : arrow && !popup && m_pageTakesKeys ? startScopeOf(holder)
                                                                : nullptr;
        if (QQuickItem *start = scope ? startIn(scope) : nullptr) {
            start->forceActiveFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !plain)
        return false;
    // Qt's chain moves the focus while the key is delivered, unless the
    // focused control keeps the key (a shortcut field takes Tab as a key);
    // once it has, the focus is set right where the chain went astray.
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    QQuickItem *focused = m_window->activeFocusItem();
    if (!focused)
        focused = m_window->contentItem();
    QQuickItem *from = controlOf(focused);
    QQuickItem *start = from ? from : m_window->contentItem();
    // Qt's chain may come back to the same control (a list's recycled cells
    // confuse its backward walk); that is set right too.
    QQuickItem *native = start->nextItemInFocusChain(forward);
    if (native) {
        m_tab = PendingTab{focused, native, forward};
        QMetaObject::invokeMethod(this, &KeyboardFocus::finishTab, Qt::QueuedConnection);
    }
    return false;
}

bool KeyboardFocus::pressEnter(const QKeyEvent *key) {
    QQuickItem *focused = m_window->activeFocusItem();
    if (!takesEnterAsSpace(focused))
        return false;
    // The control's own answer to Enter comes first (a box's list that is
    // open, a menu entry); a box takes Enter without using it while closed.
    if (!focused->inherits("QQuickComboBox")) {
        QKeyEvent enter(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                        key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(focused, &enter);
        if (enter.isAccepted())
            return true;
    }
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
    QCoreApplication::sendEvent(focused, &space);
    if (!space.isAccepted())
        return false;
    m_enterPressed = focused;
    m_enterKey = key->key();
    return true;
}

bool KeyboardFocus::releaseEnter(const QKeyEvent *key) {
    if (key->key() != m_enterKey || !m_enterKey)
        return false;
    if (!key->isAutoRepeat())
        m_enterKey = 0;
    if (QQuickItem *pressed = m_enterPressed) {
        if (!key->isAutoRepeat())
            m_enterPressed = nullptr;
        QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
        QCoreApplication::sendEvent(pressed, &space);
    }
    return true;
}

void KeyboardFocus::finishTab() {
    const std::optional<PendingTab> tab = std::exchange(m_tab, std::nullopt);
    if (!tab || !m_window || !tab->from || !tab->native)
        return;
    QQuickItem *now = m_window->activeFocusItem();
    if (!now || (now != tab->native && !tab->native->isAncestorOf(now)))
        return;
    QQuickItem *wanted = nextByTab(tab->from, tab->forward);
    if (wanted && wanted != now && !wanted->isAncestorOf(now)) {
        const ActiveInput::KeysMove byKeys;
        wanted->forceActiveFocus(tab->forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

void KeyboardFocus::focusMoved() {
    QObject::disconnect(m_focusShown);
    m_watchedFocus = nullptr;
    if (!m_window || TvFocus::instance().isEnabled())
        return;
    rememberOnPage(controlOf(m_window->activeFocusItem()));
    // Qt leaves the focus on an item that hides, where Tab, Enter and the
    // arrows act on nothing the user can see.
    if (QQuickItem *focused = m_window->activeFocusItem(); focused && focused != m_window->contentItem()) {
        m_watchedFocus = focused;
        m_focusShown = connect(focused, &QQuickItem::visibleChanged, this, [this] {
            // After the current turn: whoever hid it (a closing pop-up, a
            // page going away) may hand the keys on itself.
            QMetaObject::invokeMethod(this, &KeyboardFocus::focusHidden, Qt::QueuedConnection);
        });
    }
    // A pop-up that takes the keys holds them from its opening on.
    if (QQuickItem *focused = m_window->activeFocusItem()) {
        if (m_silentStart && controlOf(focused) != m_silentStart)
            m_silentStart = nullptr;
        QQuickItem *popup = popupItemOf(focused);
        if (popup && startsInside(popup))
            focusInPopup(popup, focused);
    }
    // Only where the keys moved it: a pop-up the pointer closed hands it
    // back to a control the user may have scrolled away from, a page that
    // comes back restores it, a click gives a choice box the focus; the page
    // stays where the user left it.
    m_scrollWanted = ActiveInput::instance().focusMovedByKeys();
    if (m_scrollQueued || !m_scrollWanted)
        return;
    // After the next frame, when the layout has settled; a focus that moves
    // on again before then is the one brought in.
    m_scrollQueued = true;
    connect(m_window, &QQuickWindow::frameSwapped, this, &KeyboardFocus::bringFocusIntoView, Qt::SingleShotConnection);
    m_window->update();
}

void KeyboardFocus::focusHidden() {
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (!focused || focused != m_watchedFocus || focused->isVisible() || TvFocus::instance().isEnabled()
        || popupItemOf(focused))
        return;
    // Only a control that hid on the page shown: a page that went under the
    // next one, or away, keeps its focus for when it comes back.
    QQuickItem *scope = m_page;
    if (!scope || !scope->isVisible() || !scope->isAncestorOf(focused))
        return;
    if (keyboardInUse()) {
        // The page's controls of the new form may still be to come.
        startWhenMade(scope);
        return;
    }
    // Moved there by the pointer: no ring the user did not ask for, and the
    // next Tab starts on the page. Each focus scope on the way out would
    // hand the focus back to the hidden child it remembers.
    for (int i = 0; i < 16 && focused && focused != m_window->contentItem() && !focused->isVisible(); ++i) {
        focused->setFocus(false);
        QQuickItem *now = m_window->activeFocusItem();
        if (now == focused)
            break;
        focused = now;
    }
}

void KeyboardFocus::bringFocusIntoView() {
    m_scrollQueued = false;
    if (!std::exchange(m_scrollWanted, false) || !m_window || TvFocus::instance().isEnabled())
        return;
    QQuickItem *focused = m_window->activeFocusItem();
    if (!focused || focused == m_window->contentItem())
        return;
    QQuickItem *control = controlOf(focused);
    if (isControl(control))
        TvFocusScrollHelper::scrollToVisible(control, false);
}

} // namespace noxa
