// The double instances of the envelope toolkits, compiled once here.
#include "synth/tk/TkEnv.h"

template class COpTkEnv<double>;
template class COpTkEnv1Lin<double>;
template class COpTkEnv1Exp<double>;
template class COpTkEnv1Sin<double>;
template class COpTkEnv1SinPow<double>;
template class COpTkEnv1Bezier2<double>;
template class COpTkEnv2Lin<double>;
template class COpTkEnv2Exp<double>;
template class COpTkEnv2SinPow<double>;
template class COpTkEnv2Bzr<double>;
