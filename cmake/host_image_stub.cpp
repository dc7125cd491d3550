// All that the .efi file of a host image holds: the name of the shared object with its code, in a section
// that the host's loader looks for. Real firmware can start the file too, and is turned down.

[[gnu::section(".native"), gnu::used]] extern const char NativeName[] = NATIVE_NAME;

// A pointer, so that the file has a relocation like any other image.
[[gnu::used]] const char* NativeNameAddress = NativeName;

extern "C" unsigned long long ImageEntry() {
  constexpr unsigned long long Unsupported = 0x8000'0000'0000'0003;
  return Unsupported;
}
