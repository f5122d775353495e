#pragma once

#include <utility>

namespace zuva {

// Deletes the object a pointer variable holds and leaves the variable empty.
//
// Used on clean-up paths, after an error or when a dialog or window is done with. The variable is
// cleared first, so nothing can reach the object while it goes or after. An exception thrown while
// deleting (only a destructor declared noexcept(false) can throw) is swallowed: the clean-up must
// not replace the error that led to it, nor end the program, and there is nothing left to repair
// once the object is gone.
template <typename T>
void SicherFreigeben(T *&object) noexcept
{
    T *doomed = std::exchange(object, nullptr);
    try {
        delete doomed;
    } catch (...) {
    }
}

} // namespace zuva
