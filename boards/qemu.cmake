# QEMU's "virt" machine.
set(DEBUG_UART_BASE 0x09000000)
