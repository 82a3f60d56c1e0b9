#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

// Names parameterised cases by their `name` field when they have one, by
// their position otherwise (instead of a dump of their bytes).
struct CaseName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        std::string name;
        if constexpr (requires { info.param.name; }) {
            for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name.empty() ? "case" + std::to_string(info.index) : name + "_" + std::to_string(info.index);
    }
};
