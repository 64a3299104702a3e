// One frame of a robot sprite sheet. The asset generator writes sheet.inc beside this file
// (frame size, paint, headings and gun tips per facing) and renders frames 0..47 with
// +KFI0 +KFF47 +KI0 +KF47, so that clock is the frame number: facing = frame / 2,
// walking pose = frame mod 2.
#version 3.7;

#include "shapes.inc"
#include "transforms.inc"
#include "sheet.inc"

global_settings { assumed_gamma 1.0 max_trace_level 6 }

#declare FrameNo = int(clock + 0.5);
#declare Facing = div(FrameNo, 2);
#declare Pose = mod(FrameNo, 2);

// Orthographic, looking down at Elevation degrees; the ground point under the robot lands on
// the frame's horizontal centre, 10 pixels above its bottom edge. One unit is one pixel.
#declare CamUp = <0, cos(radians(Elevation)), sin(radians(Elevation))>;
#declare CamDir = <0, -sin(radians(Elevation)), cos(radians(Elevation))>;
camera {
    orthographic
    location CamUp * (FrameSize / 2 - 10) - CamDir * 400
    direction CamDir
    right x * FrameSize
    up CamUp * FrameSize
}

// Key light from the top left of the screen, a cool fill from the lower right.
light_source { <-500, 700, 250> color rgb 1.25 }
light_source { <450, 250, -500> color rgb <0.30, 0.33, 0.40> shadowless }
background { rgbt <0, 0, 0, 1> }

#declare PaintTex = texture {
    pigment { color Paint }
    finish { ambient 0.10 diffuse 0.75 specular 0.55 roughness 0.015 metallic 0.35
             brilliance 1.4 }
}
#declare TrimTex = texture {
    pigment { color Trim }
    finish { ambient 0.10 diffuse 0.7 specular 0.4 roughness 0.03 }
}
#declare MetalTex = texture {
    pigment { color rgb <0.30, 0.31, 0.33> }
    finish { ambient 0.08 diffuse 0.6 specular 0.8 roughness 0.01 metallic 0.8 reflection 0.05 }
}
#declare DarkTex = texture {
    pigment { color rgb <0.09, 0.09, 0.10> }
    finish { ambient 0.06 diffuse 0.6 specular 0.5 roughness 0.02 }
}
#declare GlowTex = texture {
    pigment { color Glow }
    finish { ambient 0.9 diffuse 0.3 specular 0.6 roughness 0.01 }
}

// Segment from A to B with radius R, capped by spheres: limbs, struts, pipes.
#macro Strut(A, B, R)
    union { cylinder { A, B, R } sphere { A, R } sphere { B, R } }
#end

#if (Kind = 1)
    #include "biped.inc"
#else
    #include "walker.inc"
#end

object { Robot(Pose, GunTip[Facing][0], GunTip[Facing][1], GunTip[Facing][2])
         scale ModelScale rotate y * Heading[Facing] }
