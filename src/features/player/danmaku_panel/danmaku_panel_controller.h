#pragma once

#include "features/player/danmaku_panel/danmaku_panel_models.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace noxa {

class DanmakuController;

// The state of one opening of the in-player comment panel: the tab shown, the
// seven style values, the manual search (query, sources, results) and what the
// first tab reads of the player's comment facade. QML makes one per opening and
// drops it at closing, so nothing but the settings outlives the panel, and work
// that completes after the close finds the panel gone and changes nothing.
class DanmakuPanelController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The player page's comment helper; the panel works on its facade.
    Q_PROPERTY(QObject *helper READ helper WRITE setHelper NOTIFY helperChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool adjustingSlider READ adjustingSlider WRITE setAdjustingSlider NOTIFY adjustingSliderChanged)

    // First tab.
    Q_PROPERTY(bool matched READ matched NOTIFY infoChanged)
    Q_PROPERTY(QString animeTitle READ animeTitle NOTIFY infoChanged)
    Q_PROPERTY(QString episodeTitle READ episodeTitle NOTIFY infoChanged)
    Q_PROPERTY(QString platformName READ platformName NOTIFY infoChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY infoChanged)

    // Style tab.
    Q_PROPERTY(double opacity READ opacity NOTIFY styleChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY styleChanged)
    Q_PROPERTY(double speed READ speed NOTIFY styleChanged)
    Q_PROPERTY(double area READ area NOTIFY styleChanged)
    // By slider index (Slider), for bindings.
    Q_PROPERTY(QVariantList sliderValues READ sliderValues NOTIFY styleChanged)
    Q_PROPERTY(QStringList sliderTexts READ sliderTexts NOTIFY styleChanged)
    Q_PROPERTY(bool blockTop READ blockTop NOTIFY styleChanged)
    Q_PROPERTY(bool blockBottom READ blockBottom NOTIFY styleChanged)
    Q_PROPERTY(bool blockScroll READ blockScroll NOTIFY styleChanged)

    // Manual match tab.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY canSearchChanged)
    Q_PROPERTY(bool sourcesLoaded READ sourcesLoaded NOTIFY sourcesChanged)
    Q_PROPERTY(QStringList selectedSources READ selectedSources NOTIFY sourcesChanged)
    Q_PROPERTY(noxa::DanmakuSourceChipsModel *sources READ sources CONSTANT)
    Q_PROPERTY(noxa::DanmakuMatchResultsModel *results READ results CONSTANT)

public:
    enum Slider { OpacitySlider = 0, FontSizeSlider, SpeedSlider, AreaSlider };
    Q_ENUM(Slider)
    enum Block { BlockTop = 0, BlockBottom, BlockScroll };
    Q_ENUM(Block)

    explicit DanmakuPanelController(QObject *parent = nullptr);
    ~DanmakuPanelController() override;

    QObject *helper() const { return m_helper; }
    void setHelper(QObject *helper);
    // Tests and C++ callers hand the facade directly.
    void setController(DanmakuController *controller);
    DanmakuController *controller() const { return m_controller; }

    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);
    bool adjustingSlider() const { return m_adjustingSlider; }
    void setAdjustingSlider(bool adjusting);

    bool matched() const;
    QString animeTitle() const;
    QString episodeTitle() const;
    QString platformName() const;
    QString countText() const;

    double opacity() const { return m_values[OpacitySlider]; }
    double fontSize() const { return m_values[FontSizeSlider]; }
    double speed() const { return m_values[SpeedSlider]; }
    double area() const { return m_values[AreaSlider]; }
    QVariantList sliderValues() const;
    QStringList sliderTexts() const;
    bool blockTop() const { return m_blocks[BlockTop]; }
    bool blockBottom() const { return m_blocks[BlockBottom]; }
    bool blockScroll() const { return m_blocks[BlockScroll]; }

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool searching() const { return m_searching > 0; }
    bool canSearch() const { return !searching() && !m_selectedSources.isEmpty(); }
    bool sourcesLoaded() const { return m_sourcesLoaded; }
    QStringList selectedSources() const { return m_selectedSources; }
    DanmakuSourceChipsModel *sources() { return &m_sourceChips; }
    DanmakuMatchResultsModel *results() { return &m_results; }

    // --- style tab
    Q_INVOKABLE double sliderValue(int slider) const;
    Q_INVOKABLE QString sliderText(int slider) const;
    Q_INVOKABLE int sliderDivisions(int slider) const;
    Q_INVOKABLE double sliderMin(int slider) const;
    Q_INVOKABLE double sliderMax(int slider) const;
    // Writes the value (snapped to the slider's grid), shows it and restyles
    // the comments on screen.
    Q_INVOKABLE void setSliderValue(int slider, double value);
    // One remote press on an adjusting card; false when the slider is already
    // at that end (nothing written).
    Q_INVOKABLE bool stepSlider(int slider, int direction);
    Q_INVOKABLE void setBlock(int block, bool hidden);

    // --- manual match tab
    // Searches the trimmed query; a blank query starts nothing. Runs whatever
    // the state of the Search button (Enter in the field).
    Q_INVOKABLE void search();
    Q_INVOKABLE void toggleSource(const QString &id);
    Q_INVOKABLE void selectAllSources();
    Q_INVOKABLE void deselectAllSources();
    // Loads the episode of an episode row of `results` into the player.
    Q_INVOKABLE void selectEpisode(int row);

    QCoro::Task<> searchTask();
    QCoro::Task<> selectEpisodeTask(UnifiedSearchResult result, UnifiedEpisode episode);

    // Where the outcome of a selection is said; the window's toasts by default.
    struct Toasts {
        std::function<void(const QString &message)> success;
        std::function<void(const QString &message, const QString &detail)> failure;
    };
    void setToasts(Toasts toasts) { m_toasts = std::move(toasts); }

signals:
    void helperChanged();
    void selectedTabChanged();
    void adjustingSliderChanged();
    void infoChanged();
    void styleChanged();
    void queryChanged();
    void searchingChanged();
    void canSearchChanged();
    void sourcesChanged();

private:
    void attachHelperController();
    void readStyle();
    void writeSources(QStringList sources);

    QPointer<QObject> m_helper;
    QPointer<DanmakuController> m_controller;
    QMetaObject::Connection m_controllerConnection;
    int m_selectedTab = 0;
    bool m_adjustingSlider = false;
    double m_values[4] = {0.8, 1.0, 0.7, 0.2};
    bool m_blocks[3] = {false, false, false};
    QString m_query;
    int m_searching = 0;
    QStringList m_selectedSources;
    bool m_sourcesLoaded = false;
    DanmakuSourceChipsModel m_sourceChips;
    DanmakuMatchResultsModel m_results;
    Toasts m_toasts;
};

} // namespace noxa
