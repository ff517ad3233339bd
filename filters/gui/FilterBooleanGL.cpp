// The Boolean filter's wedge outline in the views.
#include <GL/gl.h>

#include <cmath>

#include "filters/FilterBoolean.h"

namespace {

// Radians with the program's pi; 2 degrees a step.
constexpr double kWedgeRadiansPerDegree = 3.14159 / 180.0;
constexpr double kWedgeOutlineStep = 0.03490655555555555;

void WedgeVertex(double rho, double theta, double phi) {
    glVertex3d(rho * std::cos(theta) * std::cos(phi), rho * std::cos(theta) * std::sin(phi), rho * std::sin(theta));
}

}  // namespace

void FilterBooleanData_cls::DrawWedgeOutline() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    MultGLMatrix();
    const double thetaMin = WedgeTheta.values[0] * kWedgeRadiansPerDegree;
    const double thetaMax = WedgeTheta.values[1] * kWedgeRadiansPerDegree;
    const double phiMin = WedgePhi.values[0] * kWedgeRadiansPerDegree;
    const double phiMax = WedgePhi.values[1] * kWedgeRadiansPerDegree;
    const double radii[2] = {WedgeR.values[1], WedgeR.values[0]};
    for (double rho : radii) {
        for (double phi : {phiMin, phiMax}) {
            glBegin(GL_LINE_STRIP);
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
