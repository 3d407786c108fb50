#pragma once
// Sums per category of one pair's table. A pair has few categories as a rule, and its figures
// are computed thousands of times on threads that share one heap: up to 16 stay off it.
#include <boost/container/small_vector.hpp>

namespace ratemark::agreement {

using CategorySums = boost::container::small_vector<double, 16>;

}  // namespace ratemark::agreement
