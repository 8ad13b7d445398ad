#pragma once
// The longest beginning of a text that fits a width, found with a few measurements whatever
// the text's length.

#include <cstddef>

// The largest n in 0..Count for which Fits(n) holds, -1 when Fits(0) does not; Fits must hold
// for every n below one it holds for (as a width grows with the characters measured). A text
// of up to 128 characters (a cell's or a caption's) is tried whole first, one call when it
// fits, as before any search. Beyond that the lengths tried double from 128 until one fails,
// then the gap is halved: a long text costs about twice the logarithm of the answer in calls,
// each on a beginning at most twice the answer long (or 128), and is never measured whole
// unless it fits.
template <typename TFits>
std::ptrdiff_t LongestFit(std::size_t Count, TFits&& Fits) {
  constexpr std::ptrdiff_t first = 128;
  const auto count = static_cast<std::ptrdiff_t>(Count);
  std::ptrdiff_t fits = -1, fails = count + 1;  // Fits(fits) holds (or fits is -1), Fits(fails) does not
  for (std::ptrdiff_t probe = count < first ? count : first;; probe = probe > count / 2 ? count : probe * 2) {
    if (!Fits(static_cast<std::size_t>(probe))) {
      fails = probe;
      break;
    }
    fits = probe;
    if (probe == count) return count;
  }
  while (fails - fits > 1) {
    const std::ptrdiff_t mid = fits + (fails - fits) / 2;
    if (Fits(static_cast<std::size_t>(mid))) fits = mid;
    else fails = mid;
  }
  return fits;
}
