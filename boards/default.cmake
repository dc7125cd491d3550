# The reference board.
set(DEBUG_UART_BASE 0xFFF32000)
