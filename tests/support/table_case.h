#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

// Rows of the parameterised tables carry a `name`: cases are named after it
// (the instantiation's last argument, `caseName<Row>`), and test output shows
// it instead of a dump of the row's bytes. A test file whose rows live in its
// own namespace brings the printer in with `using kalendra_test::PrintTo;`.
namespace kalendra_test {

template <class Row>
concept NamedRow = requires(const Row &row) {
    { std::string_view(row.name) };
};

template <NamedRow Row>
std::string caseName(const ::testing::TestParamInfo<Row> &info)
{
    return std::string(std::string_view(info.param.name));
}

// Found by argument-dependent lookup and preferred over GoogleTest's own
// printer, which would show the row as bytes.
template <NamedRow Row>
void PrintTo(const Row &row, std::ostream *out)
{
    *out << std::string_view(row.name);
}

}  // namespace kalendra_test

using kalendra_test::caseName;
