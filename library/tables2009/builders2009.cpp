// Builders whose tables have not been carried into the project yet fail with error 5.
#include "fenu/model.h"

namespace fenu {
void Honorarberechnung::AddTafel2009_01() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_02() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_03() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_04() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_05() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_06() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_07() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_08() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_09() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_10() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_11() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_12() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_13() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_14() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_15() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_16() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_17() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel2009_18() { throw Error(kInvalidCall); }
}  // namespace fenu
