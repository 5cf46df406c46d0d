#include "core/app/PowerText.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t Unknown = 0xFFFFFFFF;

struct PowerCase {
    std::uint8_t ac;
    std::uint8_t percent;
    std::uint32_t life;
    std::uint32_t fullLife;
    std::u16string expected;
};

class PowerTextCases : public testing::TestWithParam<PowerCase> {};

TEST_P(PowerTextCases, ReadsAsExpected) {
    const PowerCase& c = GetParam();
    EXPECT_EQ(PowerText(c.ac, c.percent, c.life, c.fullLife), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PowerTextCases,
    testing::Values(PowerCase{1, 255, Unknown, Unknown, u"A"}, PowerCase{0, 0, 123, Unknown, u"A"},
                    PowerCase{1, 80, 5, 7, u"A(80%)"}, PowerCase{0, 55, 5, 7, u"B55%"},
                    PowerCase{255, 55, 5, 7, u"B55%"}, PowerCase{1, 100, 0, 0, u"A(100%)"},
                    PowerCase{1, 255, 3600, 7200, u"A(50%)"},
                    // Halves round away from zero.
                    PowerCase{0, 0, 1, 200, u"B1%"}, PowerCase{0, 101, 1, 3, u"B33%"}));

// Where the charge cannot be computed (no full life time, or an unknown life time), the text
// shows the supply alone instead of dividing by zero or printing a huge share.
INSTANTIATE_TEST_SUITE_P(ChargeUnknown, PowerTextCases,
                         testing::Values(PowerCase{1, 255, 3600, 0, u"A"},
                                         PowerCase{0, 255, 3600, 0, u"B"},
                                         PowerCase{0, 255, Unknown, 3600, u"B"},
                                         PowerCase{1, 0, Unknown, 3600, u"A"},
                                         PowerCase{255, 255, 0, 0, u"B"}));

} // namespace
