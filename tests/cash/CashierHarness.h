// The cashier's rig (CashierRig.h) for the tests, with what only the tests need.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/cash/CashierRig.h"

namespace cashtest {

// A parameterised case's name.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

}  // namespace cashtest
