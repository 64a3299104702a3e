// A fixed array indexed from Lo to Hi, read as a(i); an index outside is an error.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

namespace salvo {

template <class T, int Lo, int Hi>
class BoundedArray {
    static_assert(Lo <= Hi);

  public:
    static constexpr int kLower = Lo;
    static constexpr int kUpper = Hi;

    T& operator()(int i) { return items_[Offset(i)]; }
    const T& operator()(int i) const { return items_[Offset(i)]; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    static size_t Offset(int i) {
        if (i < Lo || i > Hi)
            throw std::out_of_range("index " + std::to_string(i) + " outside " +
                                    std::to_string(Lo) + ".." + std::to_string(Hi));
        return static_cast<size_t>(i - Lo);
    }
    std::array<T, Hi - Lo + 1> items_{};
};

}  // namespace salvo
