<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="sChannel">
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message id="sDoubleClick">
        <source>Double Click</source>
        <translation>Double Click</translation>
    </message>
    <message id="sMisc">
        <source>Miscellaneous</source>
        <translation>Miscellaneous</translation>
    </message>
    <message id="sRotate">
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message id="tEncoderPressed">
        <source>pressed</source>
        <translation>pressed</translation>
    </message>
    <message id="lTopLine">
        <source>Top Line</source>
        <translation>Top Line</translation>
    </message>
    <message id="lBottomLine">
        <source>Bottom Line</source>
        <translation>Bottom Line</translation>
    </message>
    <message id="lEncoderFunction">
        <source>Encoder Function</source>
        <translation>Encoder Function</translation>
    </message>
    <message id="cLeft">
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message id="cRight">
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message id="Error while saving. Please choose another location!">
        <source>Error while saving. Please choose another location!</source>
        <translation>Error while saving. Please choose another location!</translation>
    </message>
    <message id="Error importing file. This file isn&apos;t a valid preset file.">
        <source>Error importing file. This file isn&apos;t a valid preset file.</source>
        <translation>Error importing file. This file isn&apos;t a valid preset file.</translation>
    </message>
    <message id="sMenuApplication">
        <source>Pontrel</source>
        <translation>Pontrel</translation>
    </message>
    <message id="sMenuWebSite">
        <source>Web Site</source>
        <translation>Web Site</translation>
    </message>
    <message id="sMenuHide">
        <source>Hide Pontrel</source>
        <translation>Hide Pontrel</translation>
    </message>
    <message id="sMenuQuit">
        <source>Quit Pontrel</source>
        <translation>Quit Pontrel</translation>
    </message>
    <message id="sMenuWindow">
        <source>Window</source>
        <translation>Window</translation>
    </message>
    <message id="sMenuMainWindow">
        <source>Main Window</source>
        <translation>Main Window</translation>
    </message>
    <message id="sMenuHelp">
        <source>Pontrel Help</source>
        <translation>Pontrel Help</translation>
    </message>
    <message id="sMenuManuals">
        <source>Manuals</source>
        <translation>Manuals</translation>
    </message>
    <message id="sManual">
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message id="sManualsNotFound">
        <source>The manuals folder was not found. Installing the application again restores it.</source>
        <translation>The manuals folder was not found. Installing the application again restores it.</translation>
    </message>
    <message id="sHelp">
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="sHelpDlgHelpYourself">
        <source>Help yourself</source>
        <translation>Help yourself</translation>
    </message>
    <message id="sHelpDlgHelpYourselfText">
        <source>The manual tells how to connect the surface, what Pontrel mode does, and how to set up the presets and their OSC and MQTT connections.</source>
        <translation>The manual tells how to connect the surface, what Pontrel mode does, and how to set up the presets and their OSC and MQTT connections.</translation>
    </message>
    <message id="sHelpDlgContactUs">
        <source>Contact us</source>
        <translation>Contact us</translation>
    </message>
    <message id="sHelpDlgContactUsText">
        <source>A question the manual does not answer? Write to us through our contact page.</source>
        <translation>A question the manual does not answer? Write to us through our contact page.</translation>
    </message>
    <message id="sHelpDlgFeedbackBugs">
        <source>Feedback and bugs</source>
        <translation>Feedback and bugs</translation>
    </message>
    <message id="sHelpDlgFeedbackBugsText">
        <source>Found a bug or missing a feature? Tell us; news and new versions are on our web site.</source>
        <translation>Found a bug or missing a feature? Tell us; news and new versions are on our web site.</translation>
    </message>
    <message id="sDown">
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message id="sUp">
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message id="sKnobsMightNotAvail">
        <source>Some knobs might not be available in every program.</source>
        <translation>Some knobs might not be available in every program.</translation>
    </message>
    <message id="cConnections">
        <source>Connections</source>
        <translation>Connections</translation>
    </message>
    <message id="tOptionsPdDlgImport">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="cReset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="tOptionsPdDlgExport">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="cHelpTextNotInPontrelMode">
        <source>The assignments made here work while a Pontrel preset is chosen on the surface.</source>
        <translation>The assignments made here work while a Pontrel preset is chosen on the surface.</translation>
    </message>
    <message id="sResetDevice">
        <source>Reset Device</source>
        <translation>Reset Device</translation>
    </message>
    <message id="sOptions">
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message id="sMainPreset">
        <source>Preset:</source>
        <translation>Preset:</translation>
    </message>
    <message id="tMainPageMakeSureConnection">
        <source>Make sure the surface is connected to this computer by USB and switched on.</source>
        <translation>Make sure the surface is connected to this computer by USB and switched on.</translation>
    </message>
    <message id="tMainPageNoDeviceFound">
        <source>No surface found</source>
        <translation>No surface found</translation>
    </message>
    <message id="tMainPageNotInPontrelMode">
        <source>The surface is not in Pontrel mode. Choose a Pontrel preset on the surface to edit its controls.</source>
        <translation>The surface is not in Pontrel mode. Choose a Pontrel preset on the surface to edit its controls.</translation>
    </message>
    <message id="cTableModeOff">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="cTableModeOSC">
        <source>OSC</source>
        <translation>OSC</translation>
    </message>
    <message id="cTableModeMedia">
        <source>Media Key</source>
        <translation>Media Key</translation>
    </message>
    <message id="cTableModeStart">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="cTableModeLayer">
        <source>Layer</source>
        <translation>Layer</translation>
    </message>
    <message id="cTableModeMQTT">
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message id="cAddress">
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message id="cTopic">
        <source>Topic</source>
        <translation>Topic</translation>
    </message>
    <message id="cOpen">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="cPlaceholderOSCAddress">
        <source>OSC address to send to</source>
        <translation>OSC address to send to</translation>
    </message>
    <message id="cPlaceholderMQTTTopic">
        <source>MQTT topic to publish to</source>
        <translation>MQTT topic to publish to</translation>
    </message>
    <message id="cPlaceholderStartPath">
        <source>Program, document or web address</source>
        <translation>Program, document or web address</translation>
    </message>
    <message id="cTipElementOptions">
        <source>Values, range, step and receive address or topic of this control</source>
        <translation>Values, range, step and receive address or topic of this control</translation>
    </message>
    <message id="cTipShare1to8">
        <source>Copy this row&apos;s assignment to the same control of all 64 channel strips; a number written as [1+] in the address or topic counts up strip by strip</source>
        <translation>Copy this row&apos;s assignment to the same control of all 64 channel strips; a number written as [1+] in the address or topic counts up strip by strip</translation>
    </message>
    <message id="cSearchPlaceholder">
        <source>Search controls</source>
        <translation>Search controls</translation>
    </message>
    <message id="cLayerNone">
        <source>Base layer</source>
        <translation>Base layer</translation>
    </message>
    <message id="cLayerPan">
        <source>Pan</source>
        <translation>Pan</translation>
    </message>
    <message id="cLayerEQ">
        <source>EQ</source>
        <translation>EQ</translation>
    </message>
    <message id="cLayerSend">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="cLayerFX">
        <source>FX</source>
        <translation>FX</translation>
    </message>
    <message id="Can&apos;t start this. Please make sure it exists.">
        <source>Can&apos;t start this. Please make sure it exists.</source>
        <translation>Can&apos;t start this. Please make sure it exists.</translation>
    </message>
    <message id="sEnabled">
        <source>Enabled</source>
        <translation>Enabled</translation>
    </message>
    <message id="cConPassword">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="cConUser">
        <source>User</source>
        <translation>User</translation>
    </message>
    <message id="cConBrokerPortAndIP">
        <source>Broker address and port</source>
        <translation>Broker address and port</translation>
    </message>
    <message id="cConSendToPortandIP">
        <source>Send to address and port</source>
        <translation>Send to address and port</translation>
    </message>
    <message id="cConReceivingFromPort">
        <source>Receiving from port</source>
        <translation>Receiving from port</translation>
    </message>
    <message id="sSave">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="sDiscard">
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message id="Error! Invalid OSC settings.">
        <source>Error! Invalid OSC settings.</source>
        <translation>Error! Invalid OSC settings.</translation>
    </message>
    <message id="Error! Invalid receive port.">
        <source>Error! Invalid receive port.</source>
        <translation>Error! Invalid receive port.</translation>
    </message>
    <message id="Error! Invalid send port.">
        <source>Error! Invalid send port.</source>
        <translation>Error! Invalid send port.</translation>
    </message>
    <message id="Error! Invalid OSC IP address.">
        <source>Error! Invalid OSC IP address.</source>
        <translation>Error! Invalid OSC IP address.</translation>
    </message>
    <message id="Error connecting OSC! Please check your settings. Make sure the port is not in use.">
        <source>Error connecting OSC! Please check your settings. Make sure the port is not in use.</source>
        <translation>Error connecting OSC! Please check your settings. Make sure the port is not in use.</translation>
    </message>
    <message id="Error! Invalid MQTT settings.">
        <source>Error! Invalid MQTT settings.</source>
        <translation>Error! Invalid MQTT settings.</translation>
    </message>
    <message id="Error! Invalid MQTT port.">
        <source>Error! Invalid MQTT port.</source>
        <translation>Error! Invalid MQTT port.</translation>
    </message>
    <message id="Error! Invalid MQTT IP address.">
        <source>Error! Invalid MQTT IP address.</source>
        <translation>Error! Invalid MQTT IP address.</translation>
    </message>
    <message id="Error connecting MQTT! Please check your settings.">
        <source>Error connecting MQTT! Please check your settings.</source>
        <translation>Error connecting MQTT! Please check your settings.</translation>
    </message>
    <message id="cOptionsDoNothing">
        <source>Do nothing</source>
        <translation>Do nothing</translation>
    </message>
    <message id="cOptionsSelectPreset">
        <source>Select preset</source>
        <translation>Select preset</translation>
    </message>
    <message id="cOptionsDeactivatePontrel">
        <source>Deactivate Pontrel mode</source>
        <translation>Deactivate Pontrel mode</translation>
    </message>
    <message id="cOptionsStartWhenComp">
        <source>Start with the computer</source>
        <translation>Start with the computer</translation>
    </message>
    <message id="cOptionsAutoSwitch">
        <source>Switch presets automatically</source>
        <translation>Switch presets automatically</translation>
    </message>
    <message id="cOptionsStartMinimized">
        <source>Start minimised</source>
        <translation>Start minimised</translation>
    </message>
    <message id="cHelpWhenDAWStarted">
        <source>While one of these programs runs, Pontrel mode is on and the surface switches to the program's preset. Type the program's name, or a part of it, as the system shows it.</source>
        <translation>While one of these programs runs, Pontrel mode is on and the surface switches to the program's preset. Type the program's name, or a part of it, as the system shows it.</translation>
    </message>
    <message id="cOptionsWhenDAWIsStarted">
        <source>When a workstation program is started</source>
        <translation>When a workstation program is started</translation>
    </message>
    <message id="sOptionsDevice">
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message id="cOptionsWhenNoDAWActive">
        <source>When no workstation program is active</source>
        <translation>When no workstation program is active</translation>
    </message>
    <message id="vOff">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="vOn">
        <source>On</source>
        <translation>On</translation>
    </message>
    <message id="cReceive">
        <source>Receive</source>
        <translation>Receive</translation>
    </message>
    <message id="cPath">
        <source>Path</source>
        <translation>Path</translation>
    </message>
    <message id="cValue">
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message id="cResolution">
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message id="tOptionsPdDlgIgnoreFaderUpdates">
        <source>Ignore new values while the fader is touched</source>
        <translation>Ignore new values while the fader is touched</translation>
    </message>
    <message id="cRelease">
        <source>Release</source>
        <translation>Release</translation>
    </message>
    <message id="cPress">
        <source>Press</source>
        <translation>Press</translation>
    </message>
    <message id="Error! Invalid value settings. Please make sure it is a number.">
        <source>Error! Invalid value settings. Please make sure it is a number.</source>
        <translation>Error! Invalid value settings. Please make sure it is a number.</translation>
    </message>
    <message id="cLastActivity">
        <source>Last activity</source>
        <translation>Last activity</translation>
    </message>
    <message id="cClear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="cEntries">
        <source>Entries:</source>
        <translation>Entries:</translation>
    </message>
    <message id="cActivateStaticText">
        <source>Show static texts</source>
        <translation>Show static texts</translation>
    </message>
    <message id="cStaticTextHelp">
        <source>While static texts are shown, each channel display shows the two lines and the track number set here instead of what the workstation sends. Save keeps them in the current preset.</source>
        <translation>While static texts are shown, each channel display shows the two lines and the track number set here instead of what the workstation sends. Save keeps them in the current preset.</translation>
    </message>
    <message id="cClose">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="cSave">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="cLine">
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message id="sSoftwareUpdateDlgCheckagain">
        <source>Check again</source>
        <translation>Check again</translation>
    </message>
    <message id="sSoftwareUpdateDlgNoInternet">
        <source>No connection to the update server. Check the internet connection.</source>
        <translation>No connection to the update server. Check the internet connection.</translation>
    </message>
    <message id="sSoftwareUpdateDlgChecking">
        <source>Checking for a new version…</source>
        <translation>Checking for a new version…</translation>
    </message>
    <message id="sCurrentVersion">
        <source>Current version</source>
        <translation>Current version</translation>
    </message>
    <message id="sSoftwareUpdateDlgNewVersionAvail">
        <source>A new version is available.</source>
        <translation>A new version is available.</translation>
    </message>
    <message id="sSoftwareUpdateDlgAlreadyNewest">
        <source>You have the newest version.</source>
        <translation>You have the newest version.</translation>
    </message>
    <message id="sSoftwareUpdateDlgErrorLater">
        <source>The update server did not answer as expected. Please try again later.</source>
        <translation>The update server did not answer as expected. Please try again later.</translation>
    </message>
    <message id="sActivePreset">
        <source>Active preset:</source>
        <translation>Active preset:</translation>
    </message>
    <message id="hTestMode">
        <source>Test mode lets you try every key, encoder and fader of the surface: the surface shows what it receives.</source>
        <translation>Test mode lets you try every key, encoder and fader of the surface: the surface shows what it receives.</translation>
    </message>
    <message id="sConnectionHelp">
        <source>Connection help</source>
        <translation>Connection help</translation>
    </message>
    <message id="sCompatibility">
        <source>Compatibility</source>
        <translation>Compatibility</translation>
    </message>
    <message id="sPedals">
        <source>Pedals</source>
        <translation>Pedals</translation>
    </message>
    <message id="sMore">
        <source>More</source>
        <translation>More</translation>
    </message>
    <message id="sTestMode">
        <source>Test mode</source>
        <translation>Test mode</translation>
    </message>
    <message id="sDefault">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="sHintEnableTestMode">
        <source>Switch on the test mode first: tick Test mode at the top of the page.</source>
        <translation>Switch on the test mode first: tick Test mode at the top of the page.</translation>
    </message>
    <message id="sMenuUpdate">
        <source>Check for Updates…</source>
        <translation>Check for Updates…</translation>
    </message>
</context>
</TS>
