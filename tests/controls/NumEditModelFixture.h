#pragma once

#include "FakeNumEditHost.h"

#include <gtest/gtest.h>

// A model on a fake host, counting the OnChange calls it makes with itself as sender.
class NumEditModel : public testing::Test {
protected:
    NumEditModel() {
        edit.SetOnChange([this](TSaNumEditModel& sender) {
            EXPECT_EQ(&sender, &edit);
            ++onChange;
        });
    }

    FakeNumEditHost host;
    TestNumEdit edit{host};
    int onChange = 0;
};
