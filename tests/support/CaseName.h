#pragma once

#include <gtest/gtest.h>

#include <string>

// Names each TEST_P instance after the `name` field of its case.
struct CaseName
{
    template <typename Case>
    std::string operator() (const testing::TestParamInfo<Case>& testInfo) const
    {
        return testInfo.param.name;
    }
};
