{ Independent reader used by the index tests.
  mdxcheck TABLE.dbf             for each tag: "TAG name" then the record numbers in tag order
  mdxcheck TABLE.dbf TAG VALUE...   for each value: "found N" (the record a key search lands on)
                                  or "none" }
program mdxcheck;
{$mode objfpc}{$H+}
uses SysUtils, Classes, db, dbf, dbf_common;
var
  T: TDbf;
  i, steps, limit: Integer;
  line: string;
begin
  T := TDbf.Create(nil);
  try
    T.FilePath := ExtractFilePath(ExpandFileName(ParamStr(1)));
    T.TableName := ExtractFileName(ParamStr(1));
    T.ReadOnly := True;
    T.Open;
    if ParamCount >= 3 then
    begin
      T.IndexName := ParamStr(2);
      for i := 3 to ParamCount do
        if T.SearchKey(ParamStr(i), stEqual) then
          WriteLn('found ', T.PhysicalRecNo)
        else
          WriteLn('none');
      Exit;
    end;
    limit := 2 * T.PhysicalRecordCount + 10;
    for i := 0 to T.IndexDefs.Count - 1 do
    begin
      T.IndexName := T.IndexDefs[i].Name;
      WriteLn('TAG ', T.IndexDefs[i].Name);
      T.First;
      steps := 0;
      line := '';
      while (not T.EOF) and (steps < limit) do
      begin
        line := line + IntToStr(T.PhysicalRecNo) + ' ';
        T.Next;
        Inc(steps);
      end;
      WriteLn(Trim(line));
    end;
  finally
    T.Free;
  end;
end.
