// Shared helpers of the tests live here (see support.hpp).
