// libc++'s headers leave the sorting of plain integers to its compiled library, which images do not have.
#include <algorithm>

_LIBCPP_BEGIN_NAMESPACE_STD

template <class Compare, class Iterator>
void __sort(Iterator First, Iterator Last, Compare) {
  std::make_heap(First, Last);
  std::sort_heap(First, Last);
}

template void __sort<__less<unsigned char>&>(unsigned char*, unsigned char*, __less<unsigned char>&);
template void __sort<__less<unsigned short>&>(unsigned short*, unsigned short*, __less<unsigned short>&);
template void __sort<__less<unsigned>&>(unsigned*, unsigned*, __less<unsigned>&);
template void __sort<__less<unsigned long long>&>(unsigned long long*, unsigned long long*,
                                                  __less<unsigned long long>&);

_LIBCPP_END_NAMESPACE_STD
