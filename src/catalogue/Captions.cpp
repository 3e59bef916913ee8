/*
 * Holds the formula captions in one constant table and hands them out by number through
 * FormulaCaption, the only way in from other files. The table is a std::map filled during static
 * initialisation and not changed afterwards, so a static initialiser in another file must not ask
 * for a caption: the map may not be built yet. The ids have gaps, and the order of the lines does
 * not matter, since the map sorts by id. If an id is entered twice, the map keeps one of the two
 * texts and the compiler does not complain.
 */
#include "catalogue/Captions.h"

#include <map>

namespace velquor {

namespace {

// Spelled exactly as the program has always shown them ("engery", "imact",
// "slideslip" included): stored calculations and reports carry these texts.
const std::map<int, const char*> kCaptions = {
    // Acceleration (base 100)
    {101, "Acceleration rate when drag factor is known"},
    {102, "Acceleration rate when initial velocity, end velocity, and time are known"},
    {103, "Acceleration rate when distance, initial velocity, and time are known"},
    {104, "Acceleration rate when initial velocity, end velocity, and distance are known"},
    // Center of mass (base 200)
    {201, "Lateral position of center of mass"},
    {202, "Longitudinal position of center of mass"},
    {203, "Height of center of mass"},
    // Distance
    {301, "Distance traveled when time, initial velocity, and end velocity are known"},
    {302, "Distance traveled when constant velocity, and time are known"},
    {303, "Distance when initial speed and drag factor are known - all wheels locked"},
    {304, "Distance skidded when not all wheels braking"},
    {305, "Distance when initial kinetic energy and drag factor are known"},
    {308, "Passing maneuver (Constant Velocity)"},
    {309, "Reaction distance"},
    {310, "Lane Change"},
    {311, "Swerve"},
    // Drag factor
    {401, "Drag factor when weight and force (Pull) are known"},
    {402, "Drag factor using test skids"},
    {403, "Drag factor for individual wheel"},
    {404, "Effective drag factor accounting for weight shift"},
    {405, "Drag factor when acceleration rate is known"},
    {406, "Drag factor given energy mass, and skid distance"},
    {407, "Coefficient of Friction in Yaw or sideslip"},
    {411, "Drag factor with high to low speed and time"},
    {412, "Drag factor with low to high speed and time"},
    {413, "Drag factor when initial speed, end speed, and stopping distance are known"},
    // Kinetic energy
    {501, "Energy from skid distance"},
    {502, "Energy from speed"},
    // Photogrammetry (base 600)
    {601, "Photogrammetry"},
    {602, "Photogrammetry"},
    // Radius
    {701, "Radius of curve from chord and middle ordinate"},
    {702, "Radius of Yaw"},
    {704, "Radius from angle change and curve length"},
    // Speed
    {801, "Speed from skidmarks"},
    {802, "Speed from yaw or slideslip"},
    {803, "Vehicle speeds, same direction rear end collision"},
    {804, "Vehicle speeds, collision with stopped vehicle"},
    {805, "Pre-skid speed when speed at end of skid and speed from skid length are known"},
    {806, "Speed calculation for continuous skid on different surfaces"},
    {807, "Speed from skid when not all wheels are braking"},
    {811, "Speed given Acceleration/Deceleration and Time"},
    {812, "Closing speed"},
    {813, "Critical Curve Speed"},
    {815, "Speed from energy"},
    {816, "Initial speed when end speed, acceleration rate and time are known"},
    {817, "Initial speed when acceleration rate, and time are known"},
    {818, "Initial speed when end speed, acceleration rate and distance are known"},
    {819, "Initial speed when end speed, time, and distance traveled are known"},
    {820, "Constant speed when distance traveled, and time are known"},
    {841, "Equivalent Barrier Speed from Crush"},
    // Time (base 1000)
    {1001, "Time when initial velocity, and acceleration rate are known"},
    {1002, "Time when distance traveled, initial velocity, and end velocity are known"},
    {1003, "Time when constant velocity, and distance traveled are known"},
    // Bicycle
    {1201, "Speed based upon gear position"},
    {1202, "Cyclist Vault"},
    {1203, "Lean angle determination"},
    // Fall
    {1301, "Level takeoff"},
    {1302, "Uphill takeoff"},
    {1303, "Downhill takeoff"},
    {1304, "Grade"},
    // Pedestrian
    {1401, "Minimum vehicle impact speed - Searle"},
    {1402, "Maximum vehicle imact speed - Bratten"},
    {1403, "Minimum vehicle impact speed with sloped landing - Searle"},
    // Motorcycle
    {1501, "Lean angle determination"},
    {1502, "Cyclist Vault"},
    {1503, "Minimum speed (Slide to Stop)"},
    // Momentum
    {1601, "Impact speed of vehicle 2 - 360 degree method"},
    {1602, "Impact speed of vehicle 1 - 360 degree method"},
    {1603, "Momentum change - vehicle 1"},
    {1604, "Momentum change - vehicle 2"},
    {1605, "Delta V (speed change) - vehicle 1"},
    {1606, "Delta V (speed change) - vehicle 2"},
    {1607, "Momentum with Co-linear Impact (Rearend/Head-on)"},
    {1608, "Coefficient of Restitution"},
    {1609, "Momentum when velocity and weight are known"},
    {1610, "Principal Direction of force (PDOF) - Vehicle 1"},
    {1611, "Principal Direction of force (PDOF) - Vehicle 2"},
    // Damage/Crush
    {1701, "Stiffness Coefficients from Crash Test Data"},
    {1702, "Crush energy with 2 crush measurements"},
    {1703, "Crush engery with 6 crush measurements"},
    // Rollover
    {1801, "Navin Model"},
    {1802, "Simplified Rollover Model"},
    {1805, "Lateral acceleration factor (Tip Over)"},
    {1806, "Lateral acceleration factor"},
};

} // namespace

// Returns a copy of the text, so the caller may change or keep it: 801 gives "Speed from
// skidmarks", while 306, which falls in a gap, gives the empty text. An empty return therefore
// means an unknown id as long as no entry is itself empty. The way back from text to id is not
// unique: 601 and 602 share "Photogrammetry", 1203 and 1501 share "Lean angle determination", and
// 1202 and 1502 share "Cyclist Vault". Code that must tell formulas apart has to keep the id, not
// the caption.
std::string FormulaCaption(int captionId) {
    auto found = kCaptions.find(captionId);
    // The entry's pointer becomes a std::string here, so a table entry must not be null; for an
    // unknown id, found is end() and must not be dereferenced.
    return found == kCaptions.end() ? std::string() : found->second;
}

} // namespace velquor
