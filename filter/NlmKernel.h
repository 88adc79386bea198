#pragma once

#include "storage/core/ProgressData.h"

namespace Qorva::HushwrightFilterDetail {

// What the non-local-means row worker needs of one megatile (buffer coordinates).
struct NlmSetup
{
    int P = 2;      // patch radius
    int S = 6;      // search radius
    double k = 0.0; // spatial falloff
    double t = 0.0; // similarity falloff
    int bw = 0;
    int bh = 0;
    int tx0 = 0;
    int tx1 = 0;
};

// Adds the weighted candidates of every offset (dy outer, dx inner) to the weight sums W and the
// accumulator out for the rows [a, b). Each row is computed alike whichever chunk holds it.
void nlmRows(const NlmSetup& s, const float* src, const float* guide, float* W, float* out, int a, int b,
             Qorva::DataStorage::ProgressData* progress);

// The instruction sets the row worker is compiled for; nlmRows takes the best the processor has.
enum NlmPath { NlmBaseline = 0, NlmAvx2 = 1, NlmAvx512 = 2 };
int nlmBestPath();
// Limits nlmRows to a path at most this one (for comparing the paths); -1 lifts the limit.
void setNlmPath(int path);

// exp(x) for x <= 0 to about 3e-10 relative, written so that loops over it vectorise; arguments
// below -700 give exp(-700), a weight that no float sum can hold.
double expNonPositive(double x);
// The float exponential of the sweep, for x <= 0: arguments below -87 give exp(-87).
float expNonPositiveFloat(float x);

} // namespace Qorva::HushwrightFilterDetail
