#include "support/pages_walk.h"

namespace noxa::test {
namespace {

// Every page the remote reaches from the home page, walked with the remote's
// keys on Qt's offscreen platform; the rows that cross a playing player run
// on the X server (tests/app/tv_remote/).
class PagesWalk : public PagesWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(PagesWalk, EveryControlIsReachedShownAndLeftAgain) { runPageWalk(*this, pageWalks()[size_t(GetParam())]); }

INSTANTIATE_TEST_SUITE_P(Tv, PagesWalk, ::testing::ValuesIn(pageWalkRows(false)),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(pageWalks()[size_t(info.param)].name);
                         });

} // namespace
} // namespace noxa::test
