// Choosing, by a colour known only when running, the version of a routine compiled for it: the
// place of the colour's gradient word in a square is then a constant.
#pragma once

#include <type_traits>

namespace zr {

template <typename F>
decltype(auto) bycolour(int k, F&& f) {
    switch (k) {
        case 0:
            return f(std::integral_constant<int, 0>());
        case 1:
            return f(std::integral_constant<int, 1>());
        case 2:
            return f(std::integral_constant<int, 2>());
        case 3:
            return f(std::integral_constant<int, 3>());
        case 4:
            return f(std::integral_constant<int, 4>());
        default:
            return f(std::integral_constant<int, 5>());
    }
}

}  // namespace zr
