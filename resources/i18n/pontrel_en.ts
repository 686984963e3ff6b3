<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="sChannel">
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message id="sRotate">
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message id="tEncoderPressed">
        <source>while pressed</source>
        <translation>while pressed</translation>
    </message>
    <message id="sMisc">
        <source>Misc</source>
        <translation>Misc</translation>
    </message>
    <message id="sDown">
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message id="sUp">
        <source>Up</source>
        <translation>Up</translation>
    </message>
</context>
</TS>
