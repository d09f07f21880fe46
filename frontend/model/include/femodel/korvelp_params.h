#pragma once
// The 59 input parameters of the soil model, registered in the parameter list in
// this order when the model object is created.
class CModParamList;

inline constexpr int kKorvelpParamCount = 59;

void RegisterKorvelpParams(CModParamList& list);
