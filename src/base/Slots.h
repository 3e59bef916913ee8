#pragma once

namespace velquor {

// A formula has at most twelve variables: the panel shows rows 0..11 and a
// calculation file stores fields Variable0..Variable11 (and so on) for each.
inline constexpr int kMaxSlots = 12;

} // namespace velquor
