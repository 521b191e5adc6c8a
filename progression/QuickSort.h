#pragma once
// The quick sort the achievement list is ordered with: last element as pivot, one boundary swept
// from the left (Lomuto's scheme). The relation it is given need not be an ordering; the result is
// then whatever this exact procedure produces, which the achievement screen relies on.

#include <cstddef>
#include <utility>
#include <vector>

namespace Quelvane {

class QuickSort {
public:
    QuickSort() = delete;

    // Sorts `items` in place; `before(x, pivot)` says whether x goes before the pivot.
    template <class T, class Before>
    static void Sort(std::vector<T>& items, Before&& before) {
        if (items.size() > 1) SortRange(items, 0, static_cast<std::ptrdiff_t>(items.size()) - 1, before);
    }

private:
    template <class T, class Before>
    static void SortRange(std::vector<T>& items, std::ptrdiff_t low, std::ptrdiff_t high, Before& before) {
        while (low < high) {
            const std::ptrdiff_t p = Partition(items, low, high, before);
            // Recurse into the smaller side, loop on the larger: the depth stays logarithmic.
            if (p - low < high - p) {
                SortRange(items, low, p - 1, before);
                low = p + 1;
            } else {
                SortRange(items, p + 1, high, before);
                high = p - 1;
            }
        }
    }

    template <class T, class Before>
    static std::ptrdiff_t Partition(std::vector<T>& items, std::ptrdiff_t low, std::ptrdiff_t high,
                                    Before& before) {
        std::ptrdiff_t b = low - 1;
        for (std::ptrdiff_t k = low; k < high; ++k) {
            if (before(items[static_cast<size_t>(k)], items[static_cast<size_t>(high)])) {
                ++b;
                std::swap(items[static_cast<size_t>(b)], items[static_cast<size_t>(k)]);
            }
        }
        std::swap(items[static_cast<size_t>(b + 1)], items[static_cast<size_t>(high)]);
        return b + 1;
    }
};

}  // namespace Quelvane
