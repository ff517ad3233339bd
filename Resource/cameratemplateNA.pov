// Camera of a flythrough: the camera's key-framed position and rotation (degrees).
// Rotation z turns the view about the up axis, y lowers it, x rolls it; at zero the
// camera looks along +x with +z up.
#declare CamH = radians(Camera_Rotation_z);
#declare CamP = radians(Camera_Rotation_y);
#declare CamR = radians(Camera_Rotation_x);
#declare CamDir0 = <cos(CamH), sin(CamH), 0>;
#declare CamSide0 = <sin(CamH), -cos(CamH), 0>;
#declare CamUp1 = <0, 0, 1> * cos(CamP) + CamDir0 * sin(CamP);
#declare CamDir = CamDir0 * cos(CamP) - <0, 0, 1> * sin(CamP);
#declare CamUp = CamUp1 * cos(CamR) + CamSide0 * sin(CamR);
#declare CamSide = CamSide0 * cos(CamR) - CamUp1 * sin(CamR);
// A stereo eye sits half the eye distance to its side and, toed in, turns to the middle.
#declare CamPos = <Camera_Translate_x, Camera_Translate_y, Camera_Translate_z>
	+ CamSide * StereoFactor * Stereogram_DistanceOfEye / 2;
#declare CamDir = vnormalize(CamDir - CamSide * StereoFactor * tan(radians(StereoToeIn)));
#declare tgt3 = CamDir;
#declare Camera = camera {
CAMERATYPE
	location CamPos
	look_at CamPos + CamDir
	sky CamUp
	// Scenes declare CameraAngle; on its own (the clipboard's text) the renderer's angle.
	#ifdef (CameraAngle) angle CameraAngle #end
	right -x*image_width/image_height
FOCALBLUR
}
