; Demo
[Setup]
AppName=Demo

[CustomMessages]
de.SetupTitle=Einrichtung für Max' Programme
en.SetupTitle=Setup
Description=x
;de.X=1
[customMESSAGES]
de.SetupTitle=again
