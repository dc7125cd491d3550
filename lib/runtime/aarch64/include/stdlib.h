// Just what libc++'s headers name; none of it has a body.
#pragma once

extern "C" {
struct ldiv_t {
  long quot;
  long rem;
};
struct lldiv_t {
  long long quot;
  long long rem;
};
ldiv_t ldiv(long Dividend, long Divisor);
lldiv_t lldiv(long long Dividend, long long Divisor);
}
