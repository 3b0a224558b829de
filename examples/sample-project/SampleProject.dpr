program SampleProject;

{ A small program whose strings the workbench extracts. }

uses
  gnugettext,
  MainUnit in 'MainUnit.pas',
  Messages in 'Messages.pas';

{$R Sample.res}

begin
  // The first thing the user sees
  WriteLn(_('Welcome to the sample project'));
  if ParamCount > 0 then
    WriteLn(Format(_('%d arguments given'), [ParamCount]));
  RunMain;
end.
