#include "firmware/timer.h"

UINT64 ProcessorTimerRegister(TimerRegister Register) {
  switch (Register) {
    using enum TimerRegister;
    case KernelControl: return __builtin_arm_rsr64("cntkctl_el1");
    case PhysicalTimerValue: return __builtin_arm_rsr64("cntp_tval_el0");
    case PhysicalControl: return __builtin_arm_rsr64("cntp_ctl_el0");
    case VirtualTimerValue: return __builtin_arm_rsr64("cntv_tval_el0");
    case VirtualControl: return __builtin_arm_rsr64("cntv_ctl_el0");
    case VirtualCount: return __builtin_arm_rsr64("cntvct_el0");
    case PhysicalCompareValue: return __builtin_arm_rsr64("cntp_cval_el0");
    case VirtualCompareValue: return __builtin_arm_rsr64("cntv_cval_el0");
    case VirtualOffset: return __builtin_arm_rsr64("cntvoff_el2");
    default: return 0;
  }
}
