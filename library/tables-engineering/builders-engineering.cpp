// Builders whose tables have not been carried into the project yet fail with error 5.
#include "fenu/model.h"

namespace fenu {
void Honorarberechnung::AddTafel11() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel12() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel13() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel14() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel15() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel16() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel17() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel18() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel19() { throw Error(kInvalidCall); }
}  // namespace fenu
