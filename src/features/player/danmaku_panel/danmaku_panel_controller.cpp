/*
 * Backs the comment panel: it shows what is loaded, edits the style settings and runs the manual
 * search and pick. A helper object supplies the DanmakuController, which may appear or change
 * later, and its changed() signal is passed on as infoChanged(). Style edits go to DanmakuSettings
 * first, are read back into m_values or m_blocks, and then the controller is told to update.
 * Search and pick are coroutines that guard both this object and the controller with QPointer,
 * since either can vanish during the wait.
 */
#include "features/player/danmaku_panel/danmaku_panel_controller.h"

#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/danmaku_controller.h"
#include "features/player/danmaku_panel/danmaku_panel_logic.h"
#include "features/player/danmaku_player_helper.h"
#include "core/services/emby_toast.h"

#include <QCoreApplication>

namespace noxa {

namespace {
// The source text arrives in a variable, so the translation tools cannot collect it here. Callers
// mark their literals with QT_TRANSLATE_NOOP, using this same context.
QString text(const char *source) { return QCoreApplication::translate("DanmakuPanel", source); }

// Guards the indexing of m_values and the casts to danmaku_panel::Slider; slider numbers come in
// as plain ints.
bool validSlider(int slider) { return slider >= 0 && slider < danmaku_panel::kSliderCount; }

// An unknown slider writes nothing. A new slider needs a case both here and in readSlider().
void writeSlider(int slider, double value) {
    switch (slider) {
    case DanmakuPanelController::OpacitySlider:
        DanmakuSettings::setOpacity(value);
        break;
    case DanmakuPanelController::FontSizeSlider:
        DanmakuSettings::setFontSize(value);
        break;
    case DanmakuPanelController::SpeedSlider:
        DanmakuSettings::setSpeed(value);
        break;
    case DanmakuPanelController::AreaSlider:
        DanmakuSettings::setArea(value);
        break;
    }
}

// Any index without a case of its own reads the area, so callers must pass a checked index.
double readSlider(int slider) {
    switch (slider) {
    case DanmakuPanelController::OpacitySlider:
        return DanmakuSettings::getOpacity();
    case DanmakuPanelController::FontSizeSlider:
        return DanmakuSettings::getFontSize();
    case DanmakuPanelController::SpeedSlider:
        return DanmakuSettings::getSpeed();
    default:
        return DanmakuSettings::getArea();
    }
}
} // namespace

DanmakuPanelController::DanmakuPanelController(QObject *parent) : QObject(parent) {
    m_toasts.success = [](const QString &message) { EmbyToast::instance().showSuccess(message); };
    m_toasts.failure = [](const QString &message, const QString &detail) {
        EmbyToast::instance().showError(message, detail);
    };
    readStyle();
    // The store answers a stored empty list with the full default list.
    m_selectedSources = DanmakuSettings::getManualSearchSources();
    m_sourcesLoaded = true;
    // The chips hold their own selection, so it has to be set again whenever m_selectedSources
    // changes; writeSources() does so later on.
    m_sourceChips.setSelected(m_selectedSources);
}

// The handle may be empty when no controller was ever set; disconnecting an empty one does
// nothing.
DanmakuPanelController::~DanmakuPanelController() { disconnect(m_controllerConnection); }

void DanmakuPanelController::readStyle() {
    for (int i = 0; i < danmaku_panel::kSliderCount; ++i)
        m_values[i] = readSlider(i);
    m_blocks[BlockTop] = DanmakuSettings::getBlockTop();
    m_blocks[BlockBottom] = DanmakuSettings::getBlockBottom();
    m_blocks[BlockScroll] = DanmakuSettings::getBlockScroll();
}

// Takes any QObject. One that is not a PlayerDanmakuHelper is remembered but not connected to
// anything.
void DanmakuPanelController::setHelper(QObject *helper) {
    if (helper == m_helper)
        return;
    // Without this the former helper's changed() would still call attachHelperController().
    if (m_helper)
        disconnect(m_helper, nullptr, this, nullptr);
    m_helper = helper;
    if (auto *h = qobject_cast<PlayerDanmakuHelper *>(helper)) {
        // The facade appears once comments are set up for the playback.
        connect(h, &PlayerDanmakuHelper::changed, this, &DanmakuPanelController::attachHelperController);
        // The helper may already have its controller, in which case no further signal need come;
        // so look once now.
        attachHelperController();
    }
    emit helperChanged();
}

// Runs on every change of the helper, most of which need not concern the controller, so
// setController() is called only for a different one.
void DanmakuPanelController::attachHelperController() {
    auto *h = qobject_cast<PlayerDanmakuHelper *>(m_helper.data());
    if (h && h->controller() != m_controller)
        setController(h->controller());
}

void DanmakuPanelController::setController(DanmakuController *controller) {
    if (controller == m_controller)
        return;
    // Drops just the link to the previous controller, whose changes would otherwise keep
    // refreshing the info tab.
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller) {
        // Every change of the facade (a match, a load, a refresh) shows at once.
        m_controllerConnection = connect(controller, &DanmakuController::changed, this, &DanmakuPanelController::infoChanged);
        // The name of the playing title is offered only while the field is empty, so text already
        // typed survives a change of controller.
        if (m_query.isEmpty()) {
            if (const auto &name = controller->initialAnimeName(); name && !name->isEmpty())
                setQuery(*name);
        }
    }
    // Sent for a null controller too, so the info tab falls back to its "Unknown" texts and a
    // count of 0.
    emit infoChanged();
}

void DanmakuPanelController::setSelectedTab(int tab) {
    // 0 and 1 stand as they are and anything else becomes 2: both 7 and -1 select tab 2.
    tab = tab == 0 || tab == 1 ? tab : 2;
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged();
}

void DanmakuPanelController::setAdjustingSlider(bool adjusting) {
    if (adjusting == m_adjustingSlider)
        return;
    m_adjustingSlider = adjusting;
    emit adjustingSliderChanged();
}

// ------------------------------------------------------------------ info tab

bool DanmakuPanelController::matched() const { return m_controller && m_controller->currentEpisodeId().has_value(); }

// No controller, no title and an empty title all give the translated "Unknown".
QString DanmakuPanelController::animeTitle() const {
    const auto title = m_controller ? m_controller->currentAnimeTitle() : std::nullopt;
    return title && !title->isEmpty() ? *title : text(QT_TRANSLATE_NOOP("DanmakuPanel", "Unknown"));
}

QString DanmakuPanelController::episodeTitle() const {
    const auto title = m_controller ? m_controller->currentEpisodeTitle() : std::nullopt;
    return title && !title->isEmpty() ? *title : text(QT_TRANSLATE_NOOP("DanmakuPanel", "Unknown"));
}

QString DanmakuPanelController::platformName() const {
    return danmaku_panel::platformName(m_controller ? m_controller->currentMatchedSourceType() : std::nullopt);
}

QString DanmakuPanelController::countText() const {
    const int count = m_controller ? m_controller->totalDanmakuCount() : 0;
    // Passing the count as a number lets the translation choose the plural form as well as fill in
    // %n.
    return QCoreApplication::translate("DanmakuPanel", "%n item(s)", nullptr, count);
}

// ------------------------------------------------------------------ style tab

QVariantList DanmakuPanelController::sliderValues() const {
    QVariantList out;
    for (int i = 0; i < danmaku_panel::kSliderCount; ++i)
        out << m_values[i];
    return out;
}

QStringList DanmakuPanelController::sliderTexts() const {
    QStringList out;
    for (int i = 0; i < danmaku_panel::kSliderCount; ++i)
        out << sliderText(i);
    return out;
}

double DanmakuPanelController::sliderValue(int slider) const { return validSlider(slider) ? m_values[slider] : 0; }

QString DanmakuPanelController::sliderText(int slider) const {
    return validSlider(slider) ? danmaku_panel::sliderText(danmaku_panel::Slider(slider), m_values[slider]) : QString();
}

// For an unknown slider this gives 1, and the limits below give 0 and 1, so a control bound to a
// bad index still gets a range that is not empty.
int DanmakuPanelController::sliderDivisions(int slider) const {
    return validSlider(slider) ? danmaku_panel::sliderRange(danmaku_panel::Slider(slider)).divisions() : 1;
}

double DanmakuPanelController::sliderMin(int slider) const {
    return validSlider(slider) ? danmaku_panel::sliderRange(danmaku_panel::Slider(slider)).min : 0;
}

double DanmakuPanelController::sliderMax(int slider) const {
    return validSlider(slider) ? danmaku_panel::sliderRange(danmaku_panel::Slider(slider)).max : 1;
}

void DanmakuPanelController::setSliderValue(int slider, double value) {
    if (!validSlider(slider))
        return;
    const double snapped = danmaku_panel::snapToSlider(danmaku_panel::Slider(slider), value);
    // Both copies must match before the write is skipped. If the panel shows 0.5 but the store was
    // changed elsewhere to 0.8, setting 0.5 still writes it.
    if (snapped == m_values[slider] && readSlider(slider) == snapped)
        return;
    writeSlider(slider, snapped);
    // What the store kept is what shows (it keeps each value within range).
    m_values[slider] = readSlider(slider);
    emit styleChanged();
    // The call carries no values, so the store has to be written before it.
    if (m_controller)
        m_controller->updateDanmakuStyle();
}

// Returns false for an unknown slider or when steppedValue() has no next value, so the caller can
// tell that nothing moved. A step goes through setSliderValue() and is snapped, stored and
// announced like a drag.
bool DanmakuPanelController::stepSlider(int slider, int direction) {
    if (!validSlider(slider))
        return false;
    const auto next = danmaku_panel::steppedValue(danmaku_panel::Slider(slider), m_values[slider], direction);
    if (!next)
        return false;
    setSliderValue(slider, *next);
    return true;
}

// Each flag is read back after the write, so the panel shows what the store holds. An unknown
// block returns before the signal and the style update.
void DanmakuPanelController::setBlock(int block, bool hidden) {
    switch (block) {
    case BlockTop:
        DanmakuSettings::setBlockTop(hidden);
        m_blocks[BlockTop] = DanmakuSettings::getBlockTop();
        break;
    case BlockBottom:
        DanmakuSettings::setBlockBottom(hidden);
        m_blocks[BlockBottom] = DanmakuSettings::getBlockBottom();
        break;
    case BlockScroll:
        DanmakuSettings::setBlockScroll(hidden);
        m_blocks[BlockScroll] = DanmakuSettings::getBlockScroll();
        break;
    default:
        return;
    }
    emit styleChanged();
    if (m_controller)
        m_controller->updateDanmakuStyle();
}

// ------------------------------------------------------------------ manual match

void DanmakuPanelController::setQuery(const QString &query) {
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle.
void DanmakuPanelController::search() { searchTask(); }

QCoro::Task<> DanmakuPanelController::searchTask() {
    const QString keyword = m_query.trimmed();
    if (keyword.isEmpty() || !m_controller)
        co_return;
    // Two separate guards: the panel may close during the search, and the controller may be
    // destroyed while the panel stays.
    QPointer<DanmakuPanelController> self(this);
    QPointer<DanmakuController> controller = m_controller;
    // canSearch() is compared around each change, so canSearchChanged() is sent only when the
    // answer flips.
    const bool couldSearch = canSearch();
    // A count, not a flag, because searches can overlap: with two running it goes 1, 2, 1, 0, and
    // the first to finish does not end the searching state.
    ++m_searching;
    // The old rows go at once, so nobody picks an episode of the previous keyword while waiting.
    m_results.setGroups(std::vector<UnifiedSearchResultGroup>());
    emit searchingChanged();
    if (couldSearch != canSearch())
        emit canSearchChanged();
    co_await controller->searchAnime(keyword);
    if (!self)
        co_return;
    // Taken afresh, since the sources or the controller may have changed during the wait and the
    // value from before it no longer serves.
    const bool before = canSearch();
    --m_searching;
    // The results of the controller at this moment; a search that failed or
    // found nothing leaves the empty state (its reason stays in the controller).
    if (controller)
        m_results.setGroups(danmaku_panel::groupResults(controller->searchResults()));
    emit searchingChanged();
    if (before != canSearch())
        emit canSearchChanged();
}

// Every change of the selection made by the user passes through here, which keeps the member, the
// chips and the store in step.
void DanmakuPanelController::writeSources(QStringList sources) {
    const bool couldSearch = canSearch();
    m_selectedSources = std::move(sources);
    m_sourceChips.setSelected(m_selectedSources);
    DanmakuSettings::setManualSearchSources(m_selectedSources);
    emit sourcesChanged();
    if (couldSearch != canSearch())
        emit canSearchChanged();
}

void DanmakuPanelController::toggleSource(const QString &id) {
    // Ids outside the known order are ignored, so a toggle cannot add an unknown source to the
    // stored list.
    if (!danmaku_panel::sourceOrder().contains(id))
        return;
    writeSources(danmaku_panel::toggledSource(m_selectedSources, id));
}

void DanmakuPanelController::selectAllSources() { writeSources(danmaku_panel::sourceOrder()); }

// The empty choice holds for this panel's lifetime. The next panel to be constructed reads the
// full default list instead.
void DanmakuPanelController::deselectAllSources() { writeSources({}); }

// Both pointers are null-checked, so a row without an episode does nothing. They refer to what the
// model holds, which a new search replaces, so the task takes copies by value.
void DanmakuPanelController::selectEpisode(int row) {
    const UnifiedSearchResult *result = m_results.resultAt(row);
    const UnifiedEpisode *episode = m_results.episodeAt(row);
    if (!result || !episode)
        return;
    selectEpisodeTask(*result, *episode);
}

QCoro::Task<> DanmakuPanelController::selectEpisodeTask(UnifiedSearchResult result, UnifiedEpisode episode) {
    if (!m_controller)
        co_return;
    QPointer<DanmakuPanelController> self(this);
    // The outcome is read from the controller that was asked, even if the panel has been given
    // another one meanwhile.
    QPointer<DanmakuController> controller = m_controller;
    co_await controller->selectUnifiedEpisode(result, episode);
    if (!self || !controller)
        co_return;
    // The facade gives no outcome: the load failed or found nothing when it
    // left an error text, or when another episode is still the current one.
    const bool loaded = !controller->errorMessage() && controller->currentMatchedSourceType() == result.source &&
                        controller->currentAnimeTitle() == result.title &&
                        controller->currentEpisodeTitle() == episode.title;
    // An unset optional never equals a plain string, so a controller with nothing loaded counts as
    // a failure here even without an error text.
    if (loaded) {
        m_toasts.success(text(QT_TRANSLATE_NOOP("DanmakuPanel", "Switched to: %1 - %2")).arg(result.title, episode.title));
    } else {
        AppLogger::danmaku().warning(QStringLiteral("手动选择的分集加载失败: %1 - %2").arg(result.title, episode.title));
        // There may be no error text, as when another episode stayed current; the detail is then
        // built from an empty string.
        m_toasts.failure(text(QT_TRANSLATE_NOOP("DanmakuPanel", "Load failed")), PlayerDanmakuHelper::displayText(controller->errorMessage().value_or(QString())));
    }
}

} // namespace noxa
