/*
 * Supplies the equation text behind the formula pictures as a table of name and markup pairs.
 * Shared equations are named once as constants, and those that need assembling are joined into
 * strings when the table is first requested. PictureMarkupTable builds the table once and keeps it
 * for the rest of the run; FindPictureMarkup upper-cases a name and scans that table from the top.
 * FormulaPicture takes the pointer it gets from here, parses and draws it, and caches the image.
 * The rows hold bare pointers, so the text they point to must live as long as the table.
 */
#include "catalogue/pictures/PictureMarkup.h"

#include "catalogue/PictureNames.h"

#include <algorithm>
#include <string>

namespace velquor {

namespace {

// Each picture shows its formula solved for slot 0, in the symbols of its
// panel, with the constants its key calculates with (for speed keys the K of
// the speed mode and system the key is offered in). Keys that share a panel
// and constants share a picture; those equations are named once here.

// "Speed from yaw", "Critical Curve Speed": the super-elevated curve term q.
constexpr const char* kYawRoot = R"(sqrt{R g {f + e//100}/{1 - f e//100}})";

// Equivalent barrier speed: metric with g = 1 (mass in kg, energy in joules),
// English with g (weight in lbs, energy in ft*lbs) and K = 1/1.47.
constexpr const char* kBarrierMetric = R"(s = 3.6 sqrt{{2E}/M})";
// With E = 100000 ft*lbs, W = 3000 lbs and g = 32.2 the root is about 46.3 ft/s, and dividing by
// 1.47 gives about 31.5 MPH.
constexpr const char* kBarrierEnglish = R"(s = {1}/{1.47} sqrt{{2g E}/W})";

// Holds in both systems because it has no unit constant, so AC1 and DF5 can share it.
constexpr const char* kAccelerationFromDrag = R"(a = g * f)";
// The result is negative when the end speed is below the initial one: from 25 to 10 in 5 s gives a
// = -3.
constexpr const char* kAccelerationFromSpeeds = R"(a = {V_e - V_i}/t)";
// Average speed times time: V_i = 10, V_e = 20 and t = 4 give 0.5 * 4 * 30 = 60.
constexpr const char* kDistanceFromSpeeds = R"(d = 0.5 t (V_i + V_e))";
constexpr const char* kDistanceConstant = R"(d = V * t)";
// For s = 80 KPH and d = 36 m this gives 6400 / 9100.8, about 0.70. DF13 uses the same 252.8, so
// the two must change together.
constexpr const char* kSkidDragMetric = R"(f = {s^2}/{252.8d})";
// For s = 60 MPH and d = 150 ft this gives 3600 / 4500 = 0.8. DF14 repeats the 30.
constexpr const char* kSkidDragEnglish = R"(f = {s^2}/{30d})";
// The skid equation with e as a further factor in the denominator, so a smaller e gives a larger f
// for the same speed and distance.
constexpr const char* kWheelDragMetric = R"(f = {s^2}/{252.8d * e//100})";
constexpr const char* kWheelDragEnglish = R"(f = {s^2}/{30d * e//100})";
// Energy from skid: metric mass in kg needs g, English weight in lbs does not.
constexpr const char* kSkidEnergyMetric = R"(K_e = g f W d)";
// Shared by DF6, DI5 and KE3, so an edit here changes three pictures. With f = 0.7, W = 3000 and d
// = 100 it gives 210000 ft*lbs.
constexpr const char* kSkidEnergyEnglish = R"(K_e = f W d)";
// Shared by DF7 and RA2, whose keys also share one record layout; the English pair DF10 and RA3
// differs only in the leading constant.
constexpr const char* kYawSpeedMetric = R"(s = 11.28 sqrt{R (f + e//100)})";
constexpr const char* kYawSpeedEnglish = R"(s = 3.87 sqrt{R (f + e//100)})";
// For s = 50 KPH and R = 40 m the fraction is 2500 / 5080, about 0.49, which is a lean of about 26
// degrees.
constexpr const char* kLeanMetric = R"(L_a = tan^{-1}({s^2}/{127R}))";
// For s = 30 MPH and R = 100 ft the fraction is 900 / 1490, about 0.60, or about 31 degrees.
constexpr const char* kLeanEnglish = R"(L_a = tan^{-1}({s^2}/{14.9R}))";
constexpr const char* kVaultMetric = R"(s = 11.28 sqrt{{d^2}/{2 cos^2 Ang (d tan Ang + h)}})";
constexpr const char* kVaultEnglish = R"(s = 3.87 sqrt{{d^2}/{2 cos^2 Ang (d tan Ang + h)}})";
// Adjacent raw literals join into one string, and the two backslashes closing the first reach the
// parser as typed because raw literals process no escapes. The constant of B is 100 times that of
// A here, while the English pair uses 0.802 in both rows.
constexpr const char* kStiffnessMetric = R"(A &= 0.7716 {w * b_o * (s - b_o)}/{L * C} \\)"
                                         R"(B &= 77.16 {w * (s - b_o)^2}/{L * C^2})";
constexpr const char* kStiffnessEnglish = R"(A &= 0.802 {w * b_o * (s - b_o)}/{L * C} \\)"
                                          R"(B &= 0.802 {w * (s - b_o)^2}/{L * C^2})";
// Unlike the stiffness pairs, this row and kImpactV1 carry no line break of their own: joinLines
// adds it, so the two can be stacked in either order.
constexpr const char* kImpactV2 = R"(V_2 &= {W_1 V_3 sin X}/{W_2 sin Y} + {V_4 sin Z}/{sin Y})";
constexpr const char* kImpactV1 = R"(V_1 &= V_3 cos X + {W_2 (V_4 cos Z - V_2 cos Y)}/{W_1})";
// Both rows divide by the same expression, so C_4 and C_5 must stay identical in the two. With C_4
// = C_5 = 0 the divisor is 1 and the mapping becomes linear.
constexpr const char* kPhotogrammetry =
    R"(X_m &= {C_1 + C_2 X_p + C_3 Y_p}/{C_4 X_p + C_5 Y_p + 1} \\)"
    R"(Y_m &= {C_6 + C_7 X_p + C_8 Y_p}/{C_4 X_p + C_5 Y_p + 1})";
// The six-point crush profile sums of the "P" pictures.
constexpr const char* kCrushSums =
    R"(\Sigma_1 &= C_1 + 2C_2 + 2C_3 + 2C_4 + 2C_5 + C_6 \\)"
    R"(\Sigma_2 &= C_1^2 + 2C_2^2 + 2C_3^2 + 2C_4^2 + 2C_5^2 + C_6^2 \\)"
    R"(& + C_1 C_2 + C_2 C_3 + C_3 C_4 + C_4 C_5 + C_5 C_6)";

std::string joinLines(const char* first, const char* second) {
    // The first operand has to be a std::string, since two plain character pointers cannot be
    // added.
    return std::string(first) + R"( \\ )" + second;
}

// The joined strings are static because their c_str() pointers leave with the returned rows;
// ordinary locals would be destroyed on return and leave those rows dangling. Row names must be
// written in upper case, as FindPictureMarkup compares them exactly with an upper-cased name.
std::vector<PictureMarkup> buildTable() {
    // MO1 and MO2 show the same two equations; the order differs so that each picture starts with
    // the quantity its own key solves for.
    static const std::string impactVehicle2 = joinLines(kImpactV2, kImpactV1);
    static const std::string impactVehicle1 = joinLines(kImpactV1, kImpactV2);
    // Six depths bound five equal gaps, hence the division by 5. A uniform depth C is a good
    // check: the sums become 10C and 15C^2, and the bracket times L/5 reduces to L (5A^2/B + AC/10
    // + BC^2/2000), exactly what the two-depth DA5P gives for C_1 = C_2 = C.
    static const std::string sixPointMetric =
        joinLines(R"(E &= {L}/{5} [{25A^2}/B + {A}/{20} \Sigma_1 + {B}/{6000} \Sigma_2])"
                  R"( (1 + tan^2 Ang))",
                  kCrushSums);
    // The same check works against DA6P: with a uniform depth both reduce to L (A^2/24B + AC/12 +
    // BC^2/24). The 60 is that picture's 12 times the five gaps, so a change to one constant needs
    // its counterpart changed too.
    static const std::string sixPointEnglish =
        joinLines(R"(E &= {L}/{60} [{5A^2}/{2B} + {A}/{2} \Sigma_1 + {B}/{6} \Sigma_2])"
                  R"( (1 + tan^2 Ang))",
                  kCrushSums);
    // The three yaw strings differ only in the factor before the shared root. Two rows point into
    // each of them: SP2 and SP13, SP9 and SP14, SP33 and SP40.
    static const std::string yawMetric = std::string("s = 3.6 ") + kYawRoot;
    static const std::string yawEnglish = std::string("s = {1}/{1.47} ") + kYawRoot;
    static const std::string yawFeet = std::string("s = ") + kYawRoot;
    // Building the vector copies pointers, not text. Literals last for the whole program and the
    // static strings are not modified after this point, so the stored pointers stay valid.
    return {
        {"AC1", kAccelerationFromDrag},
        {"AC2", kAccelerationFromSpeeds},
        {"AC3", R"(a = {2d - (2V_i * t)}/{t^2})"},
        {"AC4", R"(a = {V_e^2 - V_i^2}/{2d})"},
        {"BI1", R"(s = {CRT}/{FWT} {\pi D Cadence}/{1667})"},
        {"BI2", kVaultMetric},
        {"BI3", kLeanMetric},
        {"BI4", kLeanEnglish},
        {"BI5", R"(s = {CRT}/{FWT} {\pi D Cadence}/{1056})"},
        {"BI6", kVaultEnglish},
        {"CM1", R"(d_a = {W_{rt}}/{W_t} * T)"},
        {"CM2", R"(d_b = {W_r}/{W_t} * L)"},
        {"CM3", R"(d_n = R + {(W_n - W_f) L sqrt{L^2 - (h - R)^2}}/{W_t * (h - R)})"},
        {"DA1", kStiffnessMetric},
        {"DA2", kStiffnessMetric},
        {"DA3", kStiffnessEnglish},
        {"DA4", kStiffnessEnglish},
        // The icon of every crush-energy item: the energy over the crush profile.
        {"DA5", R"(E = (1 + tan^2 Ang) \int_0^L (A C + {B C^2}/2 + {A^2}/{2B}) \, dx)"},
        {"DA6", kBarrierMetric},
        {"DA7", kBarrierEnglish},
        {"DF1", R"(F = f * W)"},
        {"DF2", kSkidDragMetric},
        {"DF3", kWheelDragMetric},
        {"DF4", R"(f_e = {f_f - {d_h}/{W_b} (f_f - f_r)}/{1 - {h}/{W_b} (f_f - f_r)})"},
        {"DF5", kAccelerationFromDrag},
        {"DF6", kSkidEnergyEnglish},
        {"DF7", kYawSpeedMetric},
        {"DF8", kSkidDragEnglish},
        {"DF9", kWheelDragEnglish},
        {"DF10", kYawSpeedEnglish},
        {"DF11", R"(f = {S_i - S_e}/{3.6 g * t})"},
        {"DF12", R"(f = {S_e - S_i}/{3.6 g * t})"},
        {"DF13", R"(f = {S_i^2 - S_e^2}/{252.8d})"},
        {"DF14", R"(f = {S_i^2 - S_e^2}/{30d})"},
        {"DF15", R"(f = {1.47 (S_i - S_e)}/{g * t})"},
        {"DF16", R"(f = {1.47 (S_e - S_i)}/{g * t})"},
        {"DF17", kSkidEnergyMetric},
        {"DI1", kDistanceFromSpeeds},
        {"DI2", kDistanceConstant},
        {"DI3", kSkidDragMetric},
        {"DI4", kWheelDragMetric},
        {"DI5", kSkidEnergyEnglish},
        {"DI6", kSkidDragEnglish},
        {"DI7", kWheelDragEnglish},
        // Keys offered in both systems show the constant of each.
        {"DI8", R"(d &= v_1 ({L_1 + L_2 + L_3}/{v_1 - v_2} + K sqrt{{d_y}/{f_{Lat}}}) \\ )"
                R"eq(K &= 0.9 \; "(m)", \quad 0.4968 \; "(ft)")eq"},
        {"DI9", R"(d = 1.466 s * t)"},
        {"DI10", R"(d &= K s * sqrt{{L}/{a}} \\ )"
                 R"eq(K &= 0.2508 \; "(KPH, m)", \quad 0.732 \; "(MPH, ft)")eq"},
        {"DI11", R"(d &= K s * sqrt{{L}/{a}} \\ )"
                 R"eq(K &= 0.1254 \; "(KPH, m)", \quad 0.366 \; "(MPH, ft)")eq"},
        {"DI12", R"(d = {s * t}/{3.6})"},
        {"DI13", kSkidEnergyMetric},
        {"FA1", R"(s = {7.97d}/{sqrt{h}})"},
        {"FA2", R"(s = {7.97d}/{sqrt{h + d m//100}})"},
        // Downhill: the grade counts as negative whatever its typed sign.
        {"FA3", R"(s = {7.97d}/{sqrt{h - d m//100}})"},
        {"FA4", R"(Rise = {m}/{100} * Run)"},
        {"FA5", R"(s = {2.73d}/{sqrt{h}})"},
        {"FA6", R"(s = {2.73d}/{sqrt{h + d m//100}})"},
        {"FA7", R"(s = {2.73d}/{sqrt{h - d m//100}})"},
        {"KE1", kSkidEnergyMetric},
        {"KE2", R"(V = sqrt{{2K_e}/M})"},
        {"KE3", kSkidEnergyEnglish},
        {"KE4", R"(V = sqrt{{2g K_e}/M})"},
        {"MC1", kLeanMetric},
        {"MC2", kVaultMetric},
        {"MC3", R"(s = 15.95 sqrt{d f n//100})"},
        {"MC4", R"(s = 5.47 sqrt{d f n//100})"},
        {"MC5", kLeanEnglish},
        {"MC6", kVaultEnglish},
        {"MO1", impactVehicle2.c_str()},
        {"MO2", impactVehicle1.c_str()},
        {"MO3", R"(\Delta P = sqrt{P_1^2 + P_3^2 - 2P_1 P_3 cos D_1})"},
        {"MO4", R"(\Delta P = sqrt{P_2^2 + P_4^2 - 2P_2 P_4 cos(D_2 - A_2)})"},
        {"MO5", R"(\Delta V = sqrt{V_1^2 + V_3^2 - 2V_1 V_3 cos D_1})"},
        {"MO6", R"(\Delta V = sqrt{V_2^2 + V_4^2 - 2V_2 V_4 cos(D_2 - A_2)})"},
        {"MO7", R"(V_1 = V_3 + {M_2 V_4}/{M_1} - {M_2 V_2}/{M_1})"},
        {"MO8", R"(CoR = {V_4 - V_3}/{V_1 - V_2})"},
        {"MO9", R"(P = V * W)"},
        {"MO10", R"(PDOF_1 = sin^{-1}({V_3 sin D_1}/{\Delta V_1}))"},
        {"MO11", R"(P_2 = sin^{-1}({V_4 sin(D_2 - A_2)}/{\Delta V_2}))"},
        {"PD1", R"(s = 3.6 sqrt{{2f g d}/{1 + f^2}})"},
        {"PD2", R"(s = 3.6 sqrt{2f g d})"},
        {"PD3", R"(s = 3.6 sqrt{{2f g (cos X + f sin X) d}/{1 + f^2}})"},
        {"PD4", R"(s = 0.681 sqrt{{2f g d}/{1 + f^2}})"},
        {"PD5", R"(s = 0.681 sqrt{2f g d})"},
        {"PD6", R"(s = 0.681 sqrt{{2f g (cos X + f sin X) d}/{1 + f^2}})"},
        {"PH1", kPhotogrammetry},
        {"PH2", kPhotogrammetry},
        {"RA1", R"(R = {C^2}/{8M} + {M}/{2})"},
        {"RA2", kYawSpeedMetric},
        {"RA3", kYawSpeedEnglish},
        {"RA4", R"(R = {180L}/{\pi * Ang})"},
        {"RO1", R"(s = 11.28 sqrt{{R (h e//100 + t)}/{h - t e//100}})"},
        {"RO2", R"(s = 3.87 sqrt{{R (h e//100 + t)}/{h - t e//100}})"},
        {"RO3", R"(s = 3.6 sqrt{{R T g}/{h}})"},
        {"RO4", R"(s = 0.681 sqrt{{R T g}/{h}})"},
        {"RO5", R"(f = {t_w}/{2h})"},
        {"RO6", R"(f_{Lat} = {s^2}/{127R})"},
        {"RO7", R"(f_{Lat} = {s^2}/{14.9R})"},
        {"SP1", R"(s = 15.95 sqrt{d f})"},
        {"SP2", yawMetric.c_str()},
        {"SP3", R"(S_a = {S_{aa} W_a + S_{bb} W_b - S_b W_b}/{W_a})"},
        {"SP4", R"(S_a = {S_{aa} W_a + S_{bb} W_b}/{W_a})"},
        {"SP5", R"(S_c = sqrt{S_s^2 + S_e^2})"},
        {"SP6", R"(S_c = sqrt{S_1^2 + S_2^2 + \dots + S_N^2})"},
        {"SP7", R"(s = 15.95 sqrt{d f n//100})"},
        {"SP8", R"(s = 5.47 sqrt{d f})"},
        {"SP9", yawEnglish.c_str()},
        {"SP10", R"(s = 5.47 sqrt{d f n//100})"},
        {"SP11", R"(s = 35.32 f t)"},
        {"SP12", R"(S_c = sqrt{S_1^2 + S_2^2 - 2S_1 S_2 cos H})"},
        {"SP13", yawMetric.c_str()},
        {"SP14", yawEnglish.c_str()},
        {"SP15", R"(s = 3.6 sqrt{{2K_e}/M})"},
        {"SP16", R"(S_i = S_e - 3.6 a * t)"},
        {"SP17", R"(S_i = 3.6 ({d}/{t} - {a t}/{2}))"},
        {"SP18", R"(S_i = sqrt{S_e^2 - 12.96 * 2a d})"},
        {"SP19", R"(S_i = 3.6 {2d}/{t} - S_e)"},
        {"SP20", R"(s = 3.6 {d}/{t})"},
        {"SP21", R"(s = 21.9 f t)"},
        {"SP22", R"(s = 0.682 sqrt{{2g K_e}/M})"},
        {"SP23", R"(S_i = S_e - {a t}/{1.47})"},
        {"SP24", R"(S_i = 0.682 ({d}/{t} - {a t}/{2}))"},
        {"SP25", R"(S_i = sqrt{S_e^2 - {2a d}/{1.47^2}})"},
        {"SP26", R"(S_i = {2d}/{1.47t} - S_e)"},
        {"SP27", R"(s = {d}/{1.47t})"},
        {"SP28", R"(s = f g t)"},
        {"SP29", R"(s = sqrt{{2K_e}/M})"},
        {"SP30", R"(s = sqrt{{2g K_e}/M})"},
        {"SP31", R"(s = 4.43 sqrt{d f})"},
        {"SP32", R"(s = 8.02 sqrt{d f})"},
        {"SP33", yawFeet.c_str()},
        {"SP34", R"(s = sqrt{2g d f n//100})"},
        {"SP35", R"(S_i = S_e - a * t)"},
        {"SP36", R"(S_i = {d}/{t} - {a t}/{2})"},
        {"SP37", R"(S_i = sqrt{S_e^2 - 2a d})"},
        {"SP38", R"(S_i = {2d}/{t} - S_e)"},
        {"SP39", R"(s = {d}/{t})"},
        {"SP40", yawFeet.c_str()},
        {"SP41", kBarrierMetric},
        {"SP42", kBarrierEnglish},
        {"TI1", kAccelerationFromSpeeds},
        {"TI2", kDistanceFromSpeeds},
        {"TI3", kDistanceConstant},
        // What a stored crush-energy calculation shows: the whole formula with
        // its profile terms and unit constants (cm and kN metric, in and lb English).
        {"DA5P", R"(E &= L [{5A^2}/B + {A}/{20} (C_1 + C_2) + {B}/{6000})"
                 R"( (C_1^2 + C_2^2 + C_1 C_2)] \\ & \times (1 + tan^2 Ang))"},
        {"DA6P", R"(E &= {L}/{12} [{A^2}/{2B} + {A}/{2} (C_1 + C_2) + {B}/{6})"
                 R"( (C_1^2 + C_2^2 + C_1 C_2)] \\ & \times (1 + tan^2 Ang))"},
        {"DA7P", sixPointMetric.c_str()},
        {"DA8P", sixPointEnglish.c_str()},
    };
}

} // namespace

// Returns a reference to the one table, so callers can hold it or its rows without copying.
const std::vector<PictureMarkup>& PictureMarkupTable() {
    // A function-local static is initialised on the first call only, and the language makes that
    // step safe even if several threads arrive together.
    static const std::vector<PictureMarkup> table = buildTable();
    return table;
}

// "da5p" and "DA5P" both reach the row DA5P. FormulaPicture turns the null for an unknown name
// into a null image and does not cache it, so such a name is searched for again on each request.
const char* FindPictureMarkup(std::string_view name) {
    const std::string upper = UpperCase(name);
    const auto& table = PictureMarkupTable();
    // Comparing a std::string with the row's pointer compares characters; two bare pointers would
    // compare addresses. The scan is linear, which costs little because FormulaPicture comes here
    // only when its cache has no image.
    auto found = std::find_if(table.begin(), table.end(),
                              [&](const PictureMarkup& row) { return upper == row.name; });
    // The end iterator must be ruled out before it is dereferenced.
    return found == table.end() ? nullptr : found->markup;
}

} // namespace velquor
