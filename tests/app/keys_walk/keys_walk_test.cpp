#include "support/keys_pages_walk.h"

namespace noxa::test {
namespace {

// Every page the keyboard reaches from the home page, walked with Tab,
// Shift+Tab, arrows, Enter and Escape in the desktop and narrow forms, on
// Qt's offscreen platform.
struct KeysWalkParam {
    KeysForm form;
    int row;
};

class KeysPagesWalk : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysWalkParam> {};

TEST_P(KeysPagesWalk, EveryControlIsReachedShownAndLeftAgain) {
    openWindow(GetParam().form);
    runKeysPageWalk(*this, keysPageWalks()[size_t(GetParam().row)]);
}

std::vector<KeysWalkParam> rows() {
    std::vector<KeysWalkParam> out;
    for (int i = 0; i < int(keysPageWalks().size()); ++i) {
        if (keysPageWalks()[size_t(i)].desktop)
            out.push_back({KeysForm::Desktop, i});
        if (keysPageWalks()[size_t(i)].narrow)
            out.push_back({KeysForm::Narrow, i});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysPagesWalk, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<KeysWalkParam> &info) {
                             return std::string(info.param.form == KeysForm::Narrow ? "narrow_" : "desktop_")
                                    + keysPageWalks()[size_t(info.param.row)].name;
                         });

} // namespace
} // namespace noxa::test
