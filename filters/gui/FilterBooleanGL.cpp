// The Boolean filter's handle in the views.
#include "filters/gui/FilterBooleanGL.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Radians with the program's pi; 2 degrees a step.
constexpr double kWedgeRadiansPerDegree = 3.14159 / 180.0;
// The two constants are tied: 2 * 3.14159 / 180 gives this step. A change of pi in one needs the
// same change in the other.
constexpr double kWedgeOutlineStep = 0.03490655555555555;

// Theta is the height angle above the xy plane and phi the turn about z from the x axis, both in
// radians: theta 0, phi 0 gives (rho, 0, 0), and theta at a quarter turn gives about (0, 0, rho)
// for any phi.
void WedgeVertex(double rho, double theta, double phi) {
    glVertex3d(rho * std::cos(theta) * std::cos(phi), rho * std::cos(theta) * std::sin(phi), rho * std::sin(theta));
}

}  // namespace

bool FilterBooleanGL::Draw(FilterDrawPass pass, const FilterDrawContext&) {
    if (pass != FilterDrawPass::Handle) return false;
    FilterBooleanData_cls& data = filter.Data();
    // A hidden handle still returns true; false is kept for the passes this filter does not draw.
    if (!IsHandleShown(data)) return true;
    switch (data.RegionType.value) {
    case REGION_WEDGE: DrawWedgeOutline(); break;
    case REGION_PLANE: data.DrawGizmo(GIZMO_SQUARE, 1.0f); break;
    case REGION_SPHERE: data.DrawGizmo(GIZMO_SPHERE, 0.5f); break;
    case REGION_CYLINDER: data.DrawGizmo(GIZMO_CYLINDER, 0.5f); break;
    default: data.DrawGizmo(GIZMO_BOX, 1.0f); break;
    }
    return true;
}

void FilterBooleanGL::DrawWedgeOutline() {
    FilterBooleanData_cls& data = filter.Data();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    data.MultGLMatrix();
    const double thetaMin = data.WedgeTheta.values[0] * kWedgeRadiansPerDegree;
    const double thetaMax = data.WedgeTheta.values[1] * kWedgeRadiansPerDegree;
    const double phiMin = data.WedgePhi.values[0] * kWedgeRadiansPerDegree;
    const double phiMax = data.WedgePhi.values[1] * kWedgeRadiansPerDegree;
    // The outer radius comes first, so the spokes below run from radii[1], the inner one,
    // outwards.
    const double radii[2] = {data.WedgeR.values[1], data.WedgeR.values[0]};
    for (double rho : radii) {
        for (double phi : {phiMin, phiMax}) {
            glBegin(GL_LINE_STRIP);
            // The loop stops short of thetaMax and the vertex after it closes the arc exactly: 0
            // to 5 degrees gives points at 0, 2, 4 and 5. The phi arcs below end the same way.
            for (double theta = thetaMin; theta < thetaMax; theta += kWedgeOutlineStep) WedgeVertex(rho, theta, phi);
            WedgeVertex(rho, thetaMax, phi);
            glEnd();
        }
        for (double theta : {thetaMin, thetaMax}) {
            glBegin(GL_LINE_STRIP);
            for (double phi = phiMin; phi < phiMax; phi += kWedgeOutlineStep) WedgeVertex(rho, theta, phi);
            WedgeVertex(rho, theta, phiMax);
            glEnd();
        }
    }
    // GL_LINES takes vertices in pairs, so each of the four theta/phi corners gives one spoke
    // between the two radii.
    glBegin(GL_LINES);
    for (double theta : {thetaMin, thetaMax}) {
        for (double phi : {phiMin, phiMax}) {
            WedgeVertex(radii[1], theta, phi);
            WedgeVertex(radii[0], theta, phi);
        }
    }
    glEnd();
    glPopMatrix();
    glPopAttrib();
}
