/*
 * Checks when a TShadow calls its change handler and what passes over when one shadow is assigned
 * or copied to another. The fixture's handler counts the calls and keeps the sender's address, so
 * a test makes its changes and then reads the counter. Tests that need a changed shadow to start
 * from set the counter back to zero first.
 */
#include "core/controls/TShadow.h"

#include <gtest/gtest.h>

namespace {

class NotAShadow : public TPersistent {
public:
    // The name differs from the C++ class on purpose: the expected error text contains TFont,
    // which shows that it comes from this virtual call.
    std::string ClassName() const override { return "TFont"; }
};

struct ShadowWithCounter : testing::Test {
    TShadow shadow;
    int changes = 0;
    TShadow* lastSender = nullptr;

    void SetUp() override {
        shadow.SetOnChange([this](TShadow& sender) {
            ++changes;
            lastSender = &sender;
        });
    }
};

} // namespace

TEST(TShadow, StartsWithTheDeclaredDefaults) {
    const TShadow shadow;
    EXPECT_TRUE(shadow.Visible());
    EXPECT_EQ(shadow.Color(), 12632256);
    EXPECT_EQ(shadow.OffsetLeft(), 1);
    EXPECT_EQ(shadow.OffsetTop(), 1);
    EXPECT_FALSE(shadow.OnChange());
}

TEST_F(ShadowWithCounter, EachSetterReportsRealChangesOnly) {
    // These are the default values, so each setter finds nothing to change and must stay silent.
    shadow.SetVisible(true);
    shadow.SetColor(clSilver);
    shadow.SetOffsetLeft(1);
    shadow.SetOffsetTop(1);
    EXPECT_EQ(changes, 0);

    shadow.SetVisible(false);
    shadow.SetColor(clNavy);
    shadow.SetOffsetLeft(-3);
    shadow.SetOffsetTop(4);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(lastSender, &shadow);
    EXPECT_FALSE(shadow.Visible());
    EXPECT_EQ(shadow.Color(), clNavy);
    EXPECT_EQ(shadow.OffsetLeft(), -3);
    EXPECT_EQ(shadow.OffsetTop(), 4);
}

TEST_F(ShadowWithCounter, AssignCopiesValuesAndReportsOnceEvenWhenEqual) {
    TShadow source;
    int sourceChanges = 0;
    source.SetOnChange([&](TShadow&) { ++sourceChanges; });
    source.SetColor(clWhite);
    source.SetOffsetLeft(-1);
    source.SetOffsetTop(-2);
    source.SetVisible(false);

    shadow.Assign(source);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(shadow.Visible());
    EXPECT_EQ(shadow.Color(), clWhite);
    EXPECT_EQ(shadow.OffsetLeft(), -1);
    EXPECT_EQ(shadow.OffsetTop(), -2);

    // The values are already equal, yet the count goes from 1 to 2: Assign reports once per call,
    // unlike the setters.
    shadow.Assign(source);
    EXPECT_EQ(changes, 2);

    // The handler stays the target's own.
    shadow.SetColor(clRed);
    EXPECT_EQ(changes, 3);
    // Only the four setter calls on source count here; being assigned from adds nothing to them.
    EXPECT_EQ(sourceChanges, 4);
}

TEST_F(ShadowWithCounter, AssignFromAnotherKindFailsAndKeepsTheValues) {
    shadow.SetColor(clYellow);
    // Drops the report made by SetColor, so that the check below covers the failed Assign alone.
    changes = 0;
    const NotAShadow other;
    try {
        shadow.Assign(other);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "Cannot assign a TFont to a TShadow.");
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(shadow.Color(), clYellow);
    EXPECT_TRUE(shadow.Visible());
}

TEST_F(ShadowWithCounter, CopiesLeaveTheHandlerBehind) {
    shadow.SetOffsetTop(2);
    changes = 0;
    TShadow copy = shadow;
    EXPECT_EQ(copy.OffsetTop(), 2);
    EXPECT_FALSE(copy.OnChange());
    copy.SetColor(clRed);
    EXPECT_EQ(changes, 0);
}
